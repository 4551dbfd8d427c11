#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kelvaro. Until the windows exist, this runs the
# solver benchmark on the sample instances instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KELVARO_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DKELVARO_BUILD_TESTS=OFF
if [ -x "$build/app/kelvaro" ]; then
    exec "$build/app/kelvaro" "$@"
fi
exec "$build/bench/solver/kelvaro-bench" --dir "$root/../shared/bench/br" --first 10 "$@"
