#!/usr/bin/env bash
# The task page at its first show under a window manager that frames windows (openbox), on a small and on a
# large screen: the whole frame, title bar included, lies on the screen. The first placement is made before
# the window manager has framed the window, so the frame is only known a moment after the page shows: the
# check waits for the frame to settle, with a hang limit only for a page that never gets there.
#   window-on-screen.sh KELVARO
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"

# Holds when the task page's frame lies on the screen; the frame last seen is left in x_seen as WIDTHxHEIGHT
# at X,Y.
frame_on() {
    local tree id extents info left right top bottom x y w h fx fy fw fh
    # The tree cannot be read while a window (the splash) goes away: that is a try to make again.
    tree="$(xwininfo -root -tree 2>/dev/null)" || return 1
    id="$(awk '/"Kelvaro 1.94  - Task page"/ && !id { id = $1 } END { print id }' <<<"$tree")"
    [ -n "$id" ] || return 1
    extents="$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')"
    [ -n "$extents" ] || return 1
    IFS=, read -r left right top bottom <<<"$extents"
    info="$(xwininfo -id "$id" 2>/dev/null)" || return 1
    x="$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")"
    y="$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")"
    w="$(sed -n 's/^ *Width: *//p' <<<"$info")"
    h="$(sed -n 's/^ *Height: *//p' <<<"$info")"
    fx=$((x - left)) fy=$((y - top)) fw=$((w + left + right)) fh=$((h + top + bottom))
    x_seen="${fw}x${fh} at $fx,$fy"
    [ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] && [ $((fx + fw)) -le "$width" ] && [ $((fy + fh)) -le "$height" ]
}

for screen in 1024x768 1920x1080; do
    width="${screen%x*}"
    height="${screen#*x}"
    x_session --wm "$screen"
    x_start "$1"
    x_wait_for 120 "frame of the task page on the $screen screen" frame_on
    echo "$screen: the task page's frame, $x_seen, lies on the screen"
    x_terminate "$screen"
    x_end_session
done
