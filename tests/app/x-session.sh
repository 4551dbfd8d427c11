# Sourced by the program tests that need a real X server, like furniture-task.sh.
#   x_session [--wm] WIDTHxHEIGHT
# gives the calling script an X server of its own. Xvfb picks a free display itself and reports it when it
# takes connections (-displayfd), so tests started at once, in one suite or in several suites beside each
# other, never reach for the same display. With --wm, openbox manages the screen before the call returns. The
# script also gets a fresh folder, x_work, holding HOME, the XDG folders and the runtime folder of everything
# it starts; XDG_DATA_HOME, where the program lays out its work folder, is x_work/data. Every wait has a limit
# and ends the script with a message when it runs out. At the script's exit, however it ends, the program it
# started, the window manager and the server are ended and x_work is removed.

x_work=""
x_server=""
x_wm=""
x_pid=""
x_seen=""

x_fail() {
    echo "$*" >&2
    exit 1
}

x_need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || x_fail "$tool is missing: scripts/install-deps.sh installs it"
    done
}

# The windows of the program, for a message about a wait that ran out.
x_windows() {
    echo "windows:" >&2
    xwininfo -root -tree 2>/dev/null | grep -i kelvaro >&2 || true
}

# x_wait_for SECONDS WHAT CONDITION...: waits until CONDITION holds; while it waits, the program started by
# x_start (if any) must go on running. CONDITION may leave what it last saw in x_seen for the message.
x_wait_for() {
    local limit="$1" what="$2" end=$((SECONDS + $1))
    shift 2
    x_seen=""
    until "$@"; do
        if [ -n "$x_pid" ] && ! kill -0 "$x_pid" 2>/dev/null; then
            local rc=0
            wait "$x_pid" || rc=$?
            x_pid=""
            x_fail "kelvaro ended (exit $rc) while waiting for $what"
        fi
        if [ "$SECONDS" -ge "$end" ]; then
            [ -z "$x_pid" ] || x_windows
            x_fail "no $what within $limit s${x_seen:+ (last seen: $x_seen)}"
        fi
        sleep 0.1
    done
}

x_end_session() {
    # Killed outright: a test that gets here with the program still up has failed already.
    [ -z "$x_pid" ] || kill -KILL "$x_pid" 2>/dev/null || true
    [ -z "$x_wm" ] || kill -TERM "$x_wm" 2>/dev/null || true
    [ -z "$x_server" ] || kill -TERM "$x_server" 2>/dev/null || true
    local pid
    for pid in $x_pid $x_wm $x_server; do
        wait "$pid" 2>/dev/null || true
    done
    x_pid="" x_wm="" x_server=""
    [ -z "$x_work" ] || rm -rf "$x_work"
    x_work=""
}

x_display_ready() {
    kill -0 "$x_server" 2>/dev/null || x_fail "Xvfb ended before it took a display: $(tail -n 3 "$x_work/xvfb.log")"
    [[ "$(cat "$x_work/display")" =~ ^[0-9]+$ ]]
}

x_wm_ready() {
    kill -0 "$x_wm" 2>/dev/null || x_fail "openbox ended before it managed the screen: $(tail -n 3 "$x_work/openbox.log")"
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

x_session() {
    local wm=0
    if [ "$1" = --wm ]; then
        wm=1
        shift
    fi
    x_need Xvfb xwininfo xdotool
    [ "$wm" = 0 ] || x_need openbox xprop
    trap x_end_session EXIT
    # An ending signal goes through the exit path, so the clean-up runs then too.
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
    x_work="$(mktemp -d "${TMPDIR:-/tmp}/kelvaro-x.XXXXXX")"
    mkdir -m 700 "$x_work/home" "$x_work/runtime"
    mkdir "$x_work/data"
    export HOME="$x_work/home" XDG_CONFIG_HOME="$x_work/home/.config" XDG_CACHE_HOME="$x_work/home/.cache" \
        XDG_DATA_HOME="$x_work/data" XDG_RUNTIME_DIR="$x_work/runtime"
    # The test command runs the other tests offscreen; these need the X server.
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    : >"$x_work/display"
    # No reset when the last client leaves (a probe, the program between two starts): a client that connects
    # while the server resets is turned away.
    Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${1}x24" 3>"$x_work/display" >"$x_work/xvfb.log" 2>&1 &
    x_server=$!
    x_wait_for 60 "display from Xvfb" x_display_ready
    DISPLAY=":$(cat "$x_work/display")"
    export DISPLAY
    if [ "$wm" = 1 ]; then
        # Started before openbox has taken the screen, the program would be placed by no window manager at all.
        openbox --sm-disable >"$x_work/openbox.log" 2>&1 &
        x_wm=$!
        x_wait_for 60 "window manager on $DISPLAY" x_wm_ready
    fi
}

# x_start PROGRAM [ARGUMENT...]: starts the program in the background as x_pid, with no open file but the
# standard three: what the test command left open is not the program's.
x_start() {
    (
        for fd in /proc/self/fd/*; do
            fd="${fd##*/}"
            [ "$fd" -le 2 ] || exec {fd}>&-
        done
        exec "$@"
    ) &
    x_pid=$!
}

x_window_shown() {
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

# x_window_up TITLE: waits for a shown window of this title (a pattern), the program running meanwhile. Hidden
# windows do not count: the progress window, for one, exists hidden from the start.
x_window_up() {
    x_wait_for 120 "window \"$1\"" x_window_shown "$1"
}

# x_terminate WHAT: asks the program to close as a desktop session does (SIGTERM); it must end by itself
# within a minute, with exit 0.
x_terminate() {
    local rc=0
    if ! kill -TERM "$x_pid" 2>/dev/null; then
        wait "$x_pid" || rc=$?
        x_pid=""
        x_fail "$1: kelvaro had ended (exit $rc) before SIGTERM"
    fi
    x_await_end "$1" "after SIGTERM"
}

# x_await_end WHAT WHEN: the program must end by itself within a minute, with exit 0 (WHEN says after what, for
# the message).
x_await_end() {
    local end=$((SECONDS + 60)) rc=0
    while kill -0 "$x_pid" 2>/dev/null; do
        if [ "$SECONDS" -ge "$end" ]; then
            x_windows
            x_fail "$1: kelvaro still runs 60 s $2"
        fi
        sleep 0.1
    done
    wait "$x_pid" || rc=$?
    x_pid=""
    [ "$rc" = 0 ] || x_fail "$1: kelvaro ended with exit $rc $2"
}

# x_frame_on TITLE WIDTH HEIGHT: holds when the frame of the program's window of this title (title bar and borders
# as the window manager draws them) lies on a screen of that size; the frame last seen is left in x_seen as
# WIDTHxHEIGHT at X,Y.
x_frame_on() {
    local title="$1" width="$2" height="$3" tree id extents info left right top bottom x y w h fx fy fw fh
    # The tree cannot be read while a window (the splash) goes away: that is a try to make again.
    tree="$(xwininfo -root -tree 2>/dev/null)" || return 1
    id="$(awk -v t="\"$title\"" 'index($0, t) && !id { id = $1 } END { print id }' <<<"$tree")"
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

# x_drive SECONDS DRIVER PART PROGRAM [NAME=VALUE...]: runs the program with the driver library (day/DayDriver.cpp)
# playing PART, the variables given set; the program must end by itself with exit 0. The limit catches a hang
# only: every step of the driver waits for its state, however slowly a busy machine gets there.
x_drive() {
    local limit="$1" driver="$2" part="$3" program="$4" rc=0
    shift 4
    timeout -k 30 "$limit" env "$@" KELVARO_DAY="$part" LD_PRELOAD="$driver" "$program" || rc=$?
    case "$rc" in
    0) ;;
    124 | 137) x_fail "the part \"$part\" did not end within $limit s" ;;
    *) x_fail "the part \"$part\" ended with exit $rc" ;;
    esac
}
