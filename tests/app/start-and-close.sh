#!/usr/bin/env bash
# Starts kelvaro on an empty work folder under Xvfb, waits for its task page, asks it to close as a
# desktop session does, and checks that it ended cleanly and laid out its work folder.
set -euo pipefail

if [ "${1:-}" != --inside ]; then
    exe="$1"
    for tool in xvfb-run xwininfo; do
        command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/install-deps.sh installs it" >&2; exit 1; }
    done
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    XDG_DATA_HOME="$work" xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inside "$exe"
    for file in tavrix.ini databases.txt Home Export Import; do
        [ -e "$work/kelvaro/$file" ] || { echo "the work folder lacks $file" >&2; exit 1; }
    done
    echo "kelvaro started, showed its task page and closed cleanly"
    exit 0
fi

exe="$2"
# The test command runs the other tests offscreen; this one needs the X server.
unset QT_QPA_PLATFORM
"$exe" &
pid=$!
# The task page is waited for however slowly a busy machine starts the program; the bound (two minutes) only
# keeps a program that never shows it from hanging the test.
shown=0
for _ in $(seq 1 600); do
    if ! kill -0 "$pid" 2>/dev/null; then
        rc=0
        wait "$pid" || rc=$?
        echo "kelvaro ended (exit $rc) before its task page showed" >&2
        exit 1
    fi
    if xwininfo -root -tree | grep -q '"Kelvaro 1.94  - Task page"'; then
        shown=1
        break
    fi
    sleep 0.2
done
if [ "$shown" != 1 ]; then
    echo "no task page within two minutes; windows:" >&2
    xwininfo -root -tree | grep -i kelvaro >&2 || true
    kill -KILL "$pid"
    exit 1
fi
# Nothing but the task page may be up: a message box at start means something went wrong.
if xwininfo -root -tree | grep -q '"Kelvaro": ("kelvaro"'; then
    echo "a message box is up beside the task page" >&2
    kill -KILL "$pid"
    exit 1
fi
kill -TERM "$pid"
rc=0
wait "$pid" || rc=$?
[ "$rc" = 0 ] || { echo "kelvaro ended with exit $rc after the close request" >&2; exit 1; }
