#!/usr/bin/env bash
# The README's first task on kelvaro under Xvfb, on a new work folder: three container types made by hand, the
# furniture shipment's box list (bench/data/tasks) imported, Ignore Last Container unchecked in the settings, the
# task solved with every box loaded, the picture looked at and the solution exported. day/DayDriver.cpp (part "first-task") does the clicking; this script checks the outcome.
# KELVARO_DAY_SHOTS names a folder for pictures of the solved task page and of the picture window
# (scripts/readme-shots.sh makes the README's pictures so).
#   first-task.sh KELVARO DRIVER BOX-LIST
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"

exe="$1"
driver="$2"
boxes="$3"
x_session 1280x1024
work="$XDG_DATA_HOME"
cp "$boxes" "$x_work/"
x_drive 450 "$driver" first-task "$exe" KELVARO_DAY_IMPORT="$x_work/$(basename "$boxes")"
exported=$(find "$work/kelvaro/solutions" -maxdepth 1 -name 'Furniture shipment-*.csv' | wc -l)
[ "$exported" = 3 ] || { echo "the export wrote $exported files" >&2; exit 1; }
grep -qs 'Sofa 3-seat' "$work/kelvaro/solutions/"*-posit.csv ||
    { echo "the exported positions name no imported box kind" >&2; exit 1; }
echo "the README's first task went through on the furniture shipment"
