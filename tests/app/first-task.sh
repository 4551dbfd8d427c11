#!/usr/bin/env bash
# The README's first task on kelvaro under Xvfb, on a new work folder: three container types made by hand, the
# furniture shipment's box list (bench/data/tasks) imported, Ignore Last Container unchecked in the settings, the
# task solved with every box loaded, the picture looked at and the solution exported. day/DayDriver.cpp (part "first-task") does the clicking; this script checks the outcome.
# KELVARO_DAY_SHOTS names a folder for pictures of the solved task page and of the picture window
# (scripts/readme-shots.sh makes the README's pictures so).
#   first-task.sh KELVARO DRIVER BOX-LIST
set -euo pipefail

if [ "${1:-}" != --inside ]; then
    exe="$1"
    driver="$2"
    boxes="$3"
    command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: scripts/install-deps.sh installs it" >&2; exit 1; }
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    cp "$boxes" "$work/"
    XDG_DATA_HOME="$work" xvfb-run -a -s "-screen 0 1280x1024x24" \
        bash "$0" --inside "$exe" "$driver" "$work/$(basename "$boxes")"
    exported=$(find "$work/kelvaro/solutions" -maxdepth 1 -name 'Furniture shipment-*.csv' | wc -l)
    [ "$exported" = 3 ] || { echo "the export wrote $exported files" >&2; exit 1; }
    grep -qs 'Sofa 3-seat' "$work/kelvaro/solutions/"*-posit.csv ||
        { echo "the exported positions name no imported box kind" >&2; exit 1; }
    echo "the README's first task went through on the furniture shipment"
    exit 0
fi

exe="$2"
driver="$3"
unset QT_QPA_PLATFORM
rc=0
# A hang limit only: every step waits for its state, however slowly a busy machine gets there.
KELVARO_DAY=first-task KELVARO_DAY_IMPORT="$4" LD_PRELOAD="$driver" timeout 450 "$exe" || rc=$?
[ "$rc" = 0 ] || { echo "the first task ended with exit $rc" >&2; exit 1; }
