#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for the given number of
# seconds (default 60). Exits non-zero when a target finds a fault.
#   scripts/fuzz.sh [SECONDS] [TARGET-NAME-PART]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KELVARO_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
only="${2:-}"
"$root/scripts/install-deps.sh" clang libclang-rt-14-dev
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKELVARO_FUZZ=ON -DKELVARO_BUILD_TESTS=OFF
cmake --build "$build" --target fuzz-all --parallel "$(nproc)"
shopt -s nullglob
for fuzzer in "$build"/fuzz/kelvaro-fuzz-*; do
    # Only the programs: the build folder also holds their generated-code folders.
    [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
    name="$(basename "$fuzzer")"
    [ -n "$only" ] && [[ "$name" != *"$only"* ]] && continue
    work="$(mktemp -d)"
    # Seeds in fuzz/corpus/<Name>/, the name as in <Name>Fuzz.cpp (the program's name is in lower case).
    for seeds in "$root"/fuzz/corpus/*/; do
        seedName="$(basename "$seeds")"
        [ "${seedName,,}" = "${name#kelvaro-fuzz-}" ] && cp -r "$seeds". "$work"/
    done
    echo "== $name for ${seconds} s"
    # The artifact (the failing input) lands in the work folder, which stays when the run fails.
    status=0
    (cd "$work" && QT_QPA_PLATFORM=offscreen "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$work/" "$work" >"$work/log.txt" 2>&1) || status=$?
    grep -E "^(stat::number_of_executed_units|SUMMARY|==[0-9]+==ERROR)" "$work/log.txt" || true
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$work/log.txt" >&2
        echo "$name found a fault; the input is kept in $work" >&2
        exit 1
    fi
    rm -rf "$work"
done
