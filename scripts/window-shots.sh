#!/usr/bin/env bash
# Pictures of the program's windows for a reviewer's eye, taken under Xvfb and openbox: the task page empty, with a
# task and solved in English, French, Italian and Spanish; the solution page, also switched to French and then
# narrowed; the picture window in its views, with a box picked, and the load chart; the view-point window. They go
# to FOLDER (default: window-shots in the build folder). Builds first, with the tests (the picture maker,
# tests/ui/shots/WindowShots.cpp, is built with them).
#   scripts/window-shots.sh [FOLDER]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KELVARO_BUILD_DIR:-$root/build}"
shots="$(realpath -m "${1:-$build/window-shots}")"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DKELVARO_BUILD_TESTS=ON
source "$root/tests/app/x-session.sh"
x_session --wm 1280x1024
"$build/tests/ui/kelvaro_window_shots" -platform xcb "$shots"
echo "the pictures are in $shots"
