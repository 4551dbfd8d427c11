#!/usr/bin/env bash
# Starts kelvaro on an empty work folder under Xvfb, waits for its task page, asks it to close as a desktop
# session does, and checks that it ended cleanly and laid out its work folder. Meanwhile no file the running
# program holds open, beyond the standard three, may pass on to a program it starts.
#   start-and-close.sh KELVARO
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"

x_session 1280x1024
x_start "$1"
x_window_up "Kelvaro 1.94  - Task page"
# Nothing but the task page may be up: a message box at start means something went wrong.
if x_window_shown "Kelvaro"; then
    x_fail "a message box is up beside the task page"
fi
inherited=""
for info in /proc/"$x_pid"/fdinfo/*; do
    fd="${info##*/}"
    # A file may close while it is read: that one is gone.
    flags="$(sed -n 's/^flags:[[:space:]]*//p' "$info" 2>/dev/null)" || continue
    if [ "$fd" -gt 2 ] && [ -n "$flags" ] && (((8#$flags & 8#2000000) == 0)); then
        inherited+=" $fd ($(readlink "/proc/$x_pid/fd/$fd"))"
    fi
done
[ -z "$inherited" ] || x_fail "open files that a started program would inherit:$inherited"
x_terminate "the close request"
for file in tavrix.ini databases.txt Home Export Import; do
    [ -e "$XDG_DATA_HOME/kelvaro/$file" ] || x_fail "the work folder lacks $file"
done
echo "kelvaro started, showed its task page and closed cleanly"
