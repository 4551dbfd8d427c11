#!/usr/bin/env bash
# A user's day on kelvaro under Xvfb: the first start on a new work folder, the libraries filled (by hand
# and from an import file), a task composed and solved, its solution fixed, exported and printed to PDF,
# the language switched to French, the exit; then a second start that must find everything as it was.
# DayDriver.cpp does the clicking from inside the program (LD_PRELOAD); this script checks the outcome.
# KELVARO_DAY_SHOTS names a folder for pictures of the windows along the way and of every window in Spanish
# and French at the end.
set -euo pipefail

if [ "${1:-}" != --inside ]; then
    exe="$1"
    driver="$2"
    command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: scripts/install-deps.sh installs it" >&2; exit 1; }
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    printf '4 Drum 600 600 900 80\n10 Carton 600 400 400 20\n8 Pallet 1200 1000 1000 300\n' >"$work/boxes.txt"
    XDG_DATA_HOME="$work" xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inside "$exe" "$driver" "$work"
    exit 0
fi

exe="$2"
driver="$3"
work="$4"
folder="$work/kelvaro"
unset QT_QPA_PLATFORM
export KELVARO_DAY_WORK="$folder" KELVARO_DAY_IMPORT="$work/boxes.txt"

play() {
    local rc=0
    # A hang limit only: every step waits for its state, however slowly a busy machine gets there.
    KELVARO_DAY="$1" LD_PRELOAD="$driver" timeout 450 "$exe" || rc=$?
    [ "$rc" = 0 ] || { echo "the $1 part of the day ended with exit $rc" >&2; exit 1; }
}

play day
for file in tavrix.ini databases.txt Home Export Import solution.pdf; do
    [ -e "$folder/$file" ] || { echo "after the day the work folder lacks $file" >&2; exit 1; }
done
pdftotext "$folder/solution.pdf" - | grep -q 'Day box 20' || { echo "the solution report names no container" >&2; exit 1; }
exported=$(find "$folder/solutions" -type f | wc -l)
[ "$exported" -ge 3 ] || { echo "the export wrote $exported files" >&2; exit 1; }
grep -rqs 'Day crate' "$folder/solutions" || { echo "the exported solution lacks the box kind typed by hand" >&2; exit 1; }

play again
# With a folder for pictures, every window is pictured in Spanish and in French as well.
[ -z "${KELVARO_DAY_SHOTS:-}" ] || play tour
echo "a user's day went through, and the next start found it as it was left"
