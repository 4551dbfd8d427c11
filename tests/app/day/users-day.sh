#!/usr/bin/env bash
# A user's day on kelvaro under Xvfb: the first start on a new work folder, the libraries filled (by hand
# and from an import file), a task composed and solved, its solution fixed, exported and printed to PDF,
# the language switched to French, the exit; then a second start that must find everything as it was.
# DayDriver.cpp does the clicking from inside the program (LD_PRELOAD); this script checks the outcome.
# KELVARO_DAY_SHOTS names a folder for pictures of the windows along the way and of every window in Spanish
# and French at the end.
#   users-day.sh KELVARO DRIVER
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../x-session.sh"

exe="$1"
driver="$2"
x_need pdftotext
x_session 1280x1024
folder="$XDG_DATA_HOME/kelvaro"
printf '4 Drum 600 600 900 80\n10 Carton 600 400 400 20\n8 Pallet 1200 1000 1000 300\n' >"$x_work/boxes.txt"

play() {
    x_drive 450 "$driver" "$1" "$exe" KELVARO_DAY_WORK="$folder" KELVARO_DAY_IMPORT="$x_work/boxes.txt"
}

play day
for file in tavrix.ini databases.txt Home Export Import solution.pdf; do
    [ -e "$folder/$file" ] || x_fail "after the day the work folder lacks $file"
done
pdftotext "$folder/solution.pdf" - | grep -q 'Day box 20' || x_fail "the solution report names no container"
exported=$(find "$folder/solutions" -type f | wc -l)
[ "$exported" -ge 3 ] || x_fail "the export wrote $exported files"
grep -rqs 'Day crate' "$folder/solutions" || x_fail "the exported solution lacks the box kind typed by hand"

play again
# With a folder for pictures, every window is pictured in Spanish and in French as well.
[ -z "${KELVARO_DAY_SHOTS:-}" ] || play tour
echo "a user's day went through, and the next start found it as it was left"
