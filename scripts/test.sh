#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole suite, then once more under a German locale,
# the solver, storage and window tests again under AddressSanitizer and UndefinedBehaviorSanitizer (the windows
# offscreen), the solver tests under ThreadSanitizer, and each fuzz target for a short while. Exits non-zero when
# any of them fails.
#   KELVARO_QUICK=1 runs the whole suite only.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KELVARO_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DKELVARO_BUILD_TESTS=ON
export QT_QPA_PLATFORM=offscreen
(cd "$build" && ctest --no-tests=error --output-on-failure --parallel "$(nproc)" --timeout 900)
[ "${KELVARO_QUICK:-0}" = 1 ] && exit 0

# Once more on a system that writes decimals with a comma and groups thousands with a point: the program follows
# it, the tests must not.
(cd "$build" && LC_ALL=de_DE.UTF-8 ctest --no-tests=error --output-on-failure --parallel "$(nproc)" --timeout 900)

asan="${KELVARO_ASAN_BUILD_DIR:-$root/build-asan}"
cmake -S "$root" -B "$asan" -G Ninja -DKELVARO_BUILD_TESTS=ON -DKELVARO_SANITIZE=ON
cmake --build "$asan" --parallel "$(nproc)" --target kelvaro_solver_tests kelvaro_taskdb_tests \
    kelvaro_widgets_tests kelvaro_present_tests kelvaro_ui_tests
(cd "$asan" && ctest --no-tests=error --output-on-failure --parallel "$(nproc)" --timeout 1800 \
    -R '^(solver|taskdb|widgets|present|ui)\.')

# The search packs on worker threads: its tests run again under ThreadSanitizer.
tsan="${KELVARO_TSAN_BUILD_DIR:-$root/build-tsan}"
cmake -S "$root" -B "$tsan" -G Ninja -DKELVARO_BUILD_TESTS=ON -DKELVARO_TSAN=ON
cmake --build "$tsan" --parallel "${KELVARO_JOBS:-$(nproc)}" --target kelvaro_solver_tests
(cd "$tsan" && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --no-tests=error --output-on-failure \
    --parallel "$(nproc)" --timeout 1800 -R '^solver\.')

"$root/scripts/fuzz.sh" "${KELVARO_FUZZ_SECONDS:-60}"
