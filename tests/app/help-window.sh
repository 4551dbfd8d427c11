#!/usr/bin/env bash
# The help window of kelvaro under a window manager (openbox) on a 1280x1024 screen. Opened from the task page
# with F1, its whole frame lies on the screen; Esc closes it. It goes with the program: with the help window open,
# Exit (answered OK) ends the program, and so does a termination request (SIGTERM), each time by itself with exit 0.
# The waits are hang limits only.
#   help-window.sh KELVARO
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"

exe="$1"
page="Kelvaro 1.94  - Task page"
help="Kelvaro Help"
x_session --wm 1280x1024

help_gone() { ! x_window_shown "$help"; }

# Starts the program and opens the help from its task page.
start_with_help() {
    x_start "$exe"
    x_window_up "$page"
    xdotool search --onlyvisible --name "^$page\$" windowactivate --sync >/dev/null 2>&1 || true
    # The pointer low on the screen, where a window manager may open a new window.
    xdotool mousemove 1100 950
    xdotool key F1
    x_window_up "$help"
    x_wait_for 60 "help window's frame on the screen" x_frame_on "$help" 1280 1024
}

start_with_help
echo "the help window opened from the task page lies on the screen: $x_seen"
xdotool search --onlyvisible --name "^$help\$" windowactivate --sync >/dev/null 2>&1 || true
xdotool key Escape
x_wait_for 30 "help window closed by Esc" help_gone
echo "Esc closed the help window"

# Exit on the task page, the question answered with Enter (OK).
xdotool key F1
x_window_up "$help"
xdotool search --onlyvisible --name "^$page\$" windowactivate --sync >/dev/null 2>&1 || true
xdotool key alt+e
x_window_up "Kelvaro"
xdotool key Return
x_await_end "Exit with the help window open" "after Exit"
echo "Exit with the help window open ended the program"

start_with_help
x_terminate "SIGTERM with the help window open"
echo "SIGTERM with the help window open ended the program"
