#!/usr/bin/env bash
# Configures and builds Kelvaro into build/ (or $KELVARO_BUILD_DIR). Extra arguments go to cmake.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KELVARO_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja "$@"
cmake --build "$build" --parallel "${KELVARO_JOBS:-$(nproc)}"
