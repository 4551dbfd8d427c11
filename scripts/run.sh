#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kelvaro.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KELVARO_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
# The same configuration as the test command, so the two can follow each other in any order.
"$root/scripts/build.sh" -DKELVARO_BUILD_TESTS=ON
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "kelvaro: no display is available; start it on a desktop, or without one as: xvfb-run -a $build/app/kelvaro" >&2
    exit 1
fi
exec "$build/app/kelvaro" "$@"
