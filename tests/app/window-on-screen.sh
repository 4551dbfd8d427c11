#!/usr/bin/env bash
# The task page at its first show under a window manager that frames windows (openbox), on a small and on a
# large screen: the whole frame, title bar included, lies on the screen. The first placement is made before
# the window manager has framed the window, so the frame is only known a moment after the page shows: the
# check waits for the frame to settle, with a hang limit only for a page that never gets there.
set -euo pipefail

if [ "${1:-}" != --inside ]; then
    exe="$1"
    for tool in xvfb-run xwininfo xprop openbox; do
        command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/install-deps.sh installs it" >&2; exit 1; }
    done
    for screen in 1024x768 1920x1080; do
        work="$(mktemp -d)"
        rc=0
        XDG_DATA_HOME="$work" xvfb-run -a -s "-screen 0 ${screen}x24" bash "$0" --inside "$exe" "$screen" || rc=$?
        rm -rf "$work"
        [ "$rc" = 0 ] || exit "$rc"
    done
    exit 0
fi

exe="$2"
width="${3%x*}"
height="${3#*x}"
unset QT_QPA_PLATFORM
openbox --sm-disable &
wm=$!
# Started before openbox has taken the screen, the program would be placed by no window manager at all.
for _ in $(seq 1 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
"$exe" &
pid=$!
finish() {
    kill -TERM "$pid" 2>/dev/null && wait "$pid" || true
    kill "$wm" 2>/dev/null || true
}
trap finish EXIT

frame=""
for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || { echo "kelvaro ended before its task page showed" >&2; exit 1; }
    # The tree cannot be read while a window (the splash) goes away: that is a try to make again.
    tree="$(xwininfo -root -tree 2>/dev/null)" || { sleep 0.1; continue; }
    id="$(awk '/"Kelvaro 1.94  - Task page"/ && !id { id = $1 } END { print id }' <<<"$tree")"
    if [ -n "$id" ]; then
        extents="$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')"
        if [ -n "$extents" ]; then
            IFS=, read -r left right top bottom <<<"$extents"
            info="$(xwininfo -id "$id" 2>/dev/null)" || { sleep 0.1; continue; }
            x="$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")"
            y="$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")"
            w="$(sed -n 's/^ *Width: *//p' <<<"$info")"
            h="$(sed -n 's/^ *Height: *//p' <<<"$info")"
            fx=$((x - left)) fy=$((y - top)) fw=$((w + left + right)) fh=$((h + top + bottom))
            frame="${fw}x${fh} at $fx,$fy"
            if [ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] && [ $((fx + fw)) -le "$width" ] && [ $((fy + fh)) -le "$height" ]; then
                echo "${width}x${height}: the task page's frame, $frame, lies on the screen"
                exit 0
            fi
        fi
    fi
    sleep 0.1
done
echo "${width}x${height}: the task page's frame never came to lie on the screen (last seen: ${frame:-no frame})" >&2
exit 1
