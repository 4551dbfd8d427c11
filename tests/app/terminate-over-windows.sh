#!/usr/bin/env bash
# A termination request (SIGTERM, as at log-out) while a window is open over the task page: a message box,
# the settings window, the container library (with a question over it), the progress window of a long run,
# the solution page and the picture window of the solved task. Each time the program must
# close the normal way by itself: exit 0, the settings saved, the database closed and whole, a run ended as
# Esc ends it. The waits are hang limits only: they stop a program that never gets there.
#   terminate-over-windows.sh KELVARO BOX-LIST
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/furniture-task.sh"
source "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"

exe="$1"
csv="$2"
x_need sqlite3
# Key strokes need a window manager to give the task page the focus.
x_session --wm 1280x1024
folder="$XDG_DATA_HOME/kelvaro"
db="$folder/Home/kelvaro.sqlite"
ini="$folder/tavrix.ini"

start() {
    x_start "$exe"
    x_window_up "Kelvaro 1.94  - Task page"
    xdotool search --onlyvisible --name '^Kelvaro 1.94  - Task page$' windowactivate --sync >/dev/null 2>&1 || true
}

# Sends the request and waits for the program to end; then checks how it left the work folder.
terminate() {
    local case="$1"
    # The settings file gets an old date: a close that saves the settings gives it a new one.
    touch -d '2000-01-01' "$ini"
    x_terminate "$case"
    [ "$(stat -c %Y "$ini")" -gt 946771200 ] || x_fail "$case: the settings were not saved"
    [ ! -e "$db-journal" ] && [ ! -e "$db-wal" ] || x_fail "$case: the database was left open"
    local check
    check="$(sqlite3 "$db" 'PRAGMA integrity_check')"
    [ "$check" = ok ] || x_fail "$case: the database is damaged: $check"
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
x_window_up "Kelvaro"
terminate "message box"

start
xdotool key alt+t
x_window_up "Settings"
terminate "settings window"

start
xdotool key alt+c
x_window_up "Container Library"
terminate "container library"

# A message box over the library: Print asks first.
start
xdotool key alt+c
x_window_up "Container Library"
xdotool key alt+p
x_window_up "Kelvaro"
terminate "message box over the container library"

start
xdotool key alt+l
# The progress window bears the program's name.
x_window_up "Kelvaro"
terminate "progress window"
solved="$(sqlite3 "$db" 'SELECT IFNULL(Solut, 0) FROM tasks WHERE TaskID = 1')"
positions="$(sqlite3 "$db" 'SELECT count(*) FROM posit WHERE TaskID = 1')"
placed="$(sqlite3 "$db" 'SELECT IFNULL(sum(Placed), 0) FROM tb WHERE TaskID = 1')"
[ "$positions" = "$placed" ] || x_fail "the run's result was stored in part"
echo "progress window: the run ended (solved: $solved) and its result was stored whole or not at all"

# The windows of a solved task have no owner window: the page's close does not take them along.
if [ "$solved" = 1 ]; then
    start
    xdotool key alt+s
    x_window_up "Kelvaro  -  Solution page"
    terminate "solution page"

    start
    xdotool key alt+v
    x_window_up "Kelvaro  -  Box Set Disposition.*"
    terminate "picture window"
fi
