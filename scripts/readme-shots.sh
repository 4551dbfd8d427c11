#!/usr/bin/env bash
# Makes the README's pictures from the program itself: plays the README's first task on the furniture shipment
# under Xvfb (tests/app/first-task.sh) and keeps the solved task page and the picture window as
# docs/task-page.png and docs/picture.png. Builds first, with the tests (the driver is built with them).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KELVARO_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DKELVARO_BUILD_TESTS=ON
# The README writes its figures with a decimal point: the pictures are taken on a system that does too.
export LC_ALL=C.UTF-8
shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT
KELVARO_DAY_SHOTS="$shots" bash "$root/tests/app/first-task.sh" "$build/app/kelvaro" \
    "$build/tests/app/libkelvaro_day_driver.so" "$root/bench/data/tasks/furniture-boxes.csv"
mkdir -p "$root/docs"
cp "$shots/solved-TasksForm.png" "$root/docs/task-page.png"
cp "$shots/picture-DistrForm.png" "$root/docs/picture.png"
echo "docs/task-page.png and docs/picture.png made"
