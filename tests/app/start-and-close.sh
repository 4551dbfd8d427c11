#!/usr/bin/env bash
# Starts kelvaro on an empty work folder under Xvfb, waits for its task page, asks it to close as a desktop
# session does, and checks that it ended cleanly and laid out its work folder.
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
x_terminate "the close request"
for file in tavrix.ini databases.txt Home Export Import; do
    [ -e "$XDG_DATA_HOME/kelvaro/$file" ] || x_fail "the work folder lacks $file"
done
echo "kelvaro started, showed its task page and closed cleanly"
