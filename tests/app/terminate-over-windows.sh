#!/usr/bin/env bash
# A termination request (SIGTERM, as at log-out) while a window is open over the task page: a message box,
# the settings window, the container library (with a question over it), the progress window of a long run,
# the solution page and the picture window of the solved task. Each time the program must
# close the normal way by itself: exit 0, the settings saved, the database closed and whole, a run ended as
# Esc ends it. The waits below are hang limits only: they stop a program that never gets there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/furniture-task.sh"

if [ "${1:-}" != --inside ]; then
    exe="$1"
    csv="$2"
    for tool in xvfb-run xwininfo xprop xdotool openbox sqlite3; do
        command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/install-deps.sh installs it" >&2; exit 1; }
    done
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    XDG_DATA_HOME="$work" xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inside "$exe" "$csv" "$work"
    exit 0
fi

exe="$2"
csv="$3"
folder="$4/kelvaro"
db="$folder/Home/kelvaro.sqlite"
ini="$folder/tavrix.ini"
unset QT_QPA_PLATFORM

# Key strokes need a window manager to give the task page the focus.
openbox --sm-disable &
wm=$!
pid=""
finish() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
    kill "$wm" 2>/dev/null || true
}
trap finish EXIT
for _ in $(seq 1 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

# Waits up to two minutes for a window of the program with this title.
window_up() {
    for _ in $(seq 1 1200); do
        kill -0 "$pid" 2>/dev/null || { echo "kelvaro ended while waiting for \"$1\"" >&2; exit 1; }
        # Mapped windows only: the progress window, for one, exists hidden from the start.
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "no window \"$1\" within two minutes; windows:" >&2
    xwininfo -root -tree | grep kelvaro >&2 || true
    exit 1
}

start() {
    "$exe" &
    pid=$!
    window_up "Kelvaro 1.94  - Task page"
    xdotool search --onlyvisible --name '^Kelvaro 1.94  - Task page$' windowactivate --sync >/dev/null 2>&1 || true
}

# Sends the request and waits for the program to end; then checks how it left the work folder.
terminate() {
    local case="$1"
    # The settings file gets an old date: a close that saves the settings gives it a new one.
    touch -d '2000-01-01' "$ini"
    kill -TERM "$pid"
    local ended=0
    for _ in $(seq 1 600); do
        kill -0 "$pid" 2>/dev/null || { ended=1; break; }
        sleep 0.1
    done
    if [ "$ended" != 1 ]; then
        echo "$case: the program still runs a minute after SIGTERM; windows:" >&2
        xwininfo -root -tree | grep kelvaro >&2 || true
        exit 1
    fi
    local rc=0
    wait "$pid" || rc=$?
    pid=""
    [ "$rc" = 0 ] || { echo "$case: the program ended with exit $rc" >&2; exit 1; }
    [ "$(stat -c %Y "$ini")" -gt 946771200 ] || { echo "$case: the settings were not saved" >&2; exit 1; }
    [ ! -e "$db-journal" ] && [ ! -e "$db-wal" ] || { echo "$case: the database was left open" >&2; exit 1; }
    local check
    check="$(sqlite3 "$db" 'PRAGMA integrity_check')"
    [ "$check" = ok ] || { echo "$case: the database is damaged: $check" >&2; exit 1; }
    echo "$case: ended by itself, settings saved, database whole"
}

# A first start lays out the work folder; a request with nothing open ends it.
start
terminate "nothing open"

# The furniture shipment twice over, with a long time limit: a run that goes on until it is stopped.
sql="$(tail -n +2 "$csv" | furniture_task_sql Furniture 2)"
sqlite3 "$db" "$sql"
# The task is current at the next start.
sed -i '1s/^[0-9]*/1/' "$ini"

# The exit question (warnings are on): a message box.
start
xdotool key alt+e
window_up "Kelvaro"
terminate "message box"

start
xdotool key alt+t
window_up "Settings"
terminate "settings window"

start
xdotool key alt+c
window_up "Container Library"
terminate "container library"

# A message box over the library: Print asks first.
start
xdotool key alt+c
window_up "Container Library"
xdotool key alt+p
window_up "Kelvaro"
terminate "message box over the container library"

start
xdotool key alt+l
# The progress window bears the program's name.
window_up "Kelvaro"
terminate "progress window"
solved="$(sqlite3 "$db" 'SELECT IFNULL(Solut, 0) FROM tasks WHERE TaskID = 1')"
positions="$(sqlite3 "$db" 'SELECT count(*) FROM posit WHERE TaskID = 1')"
placed="$(sqlite3 "$db" 'SELECT IFNULL(sum(Placed), 0) FROM tb WHERE TaskID = 1')"
[ "$positions" = "$placed" ] || { echo "the run's result was stored in part" >&2; exit 1; }
echo "progress window: the run ended (solved: $solved) and its result was stored whole or not at all"

# The windows of a solved task have no owner window: the page's close does not take them along.
if [ "$solved" = 1 ]; then
    start
    xdotool key alt+s
    window_up "Kelvaro  -  Solution page"
    terminate "solution page"

    start
    xdotool key alt+v
    window_up "Kelvaro  -  Box Set Disposition.*"
    terminate "picture window"
fi
