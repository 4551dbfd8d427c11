#!/usr/bin/env bash
# The task page at its first show under a window manager that frames windows (openbox), on a small and on a
# large screen: the whole frame, title bar included, lies on the screen. The first placement is made before
# the window manager has framed the window, so the frame is only known a moment after the page shows: the
# check waits for the frame to settle, with a hang limit only for a page that never gets there.
#   window-on-screen.sh KELVARO
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"

for screen in 1024x768 1920x1080; do
    x_session --wm "$screen"
    x_start "$1"
    x_wait_for 120 "frame of the task page on the $screen screen" \
        x_frame_on "Kelvaro 1.94  - Task page" "${screen%x*}" "${screen#*x}"
    echo "$screen: the task page's frame, $x_seen, lies on the screen"
    x_terminate "$screen"
    x_end_session
done
