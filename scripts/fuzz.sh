#!/usr/bin/env bash
# Builds the fuzz targets of every reader of outside input with clang-14, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs each on its seed corpus
# (tests/fuzz/corpus/NAME) for FUZZ_SECONDS (default 20). Any crash, sanitizer report,
# timeout (5 s on one input) or memory use over 2 GB fails the run; the input that showed
# it is kept in build/fuzz/findings/ and its name printed, to be added to the fuzz
# regression test (tests/files/test_fuzz_findings.cpp).
#
#   scripts/fuzz.sh                       # every target, 20 s each
#   FUZZ_SECONDS=600 scripts/fuzz.sh svg  # one target, ten minutes
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${FUZZ_SECONDS:-20}"
BUILD="${FUZZ_BUILD_DIR:-build/fuzz}"
ALL=(project options irons templates catalog translations svg path_text expression clipboard
     pictures letter_stamps json_events)
TARGETS=("$@")
[[ ${#TARGETS[@]} -gt 0 ]] || TARGETS=("${ALL[@]}")

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
fi
CC=clang-14 CXX=clang++-14 cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSORVIK_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build "$BUILD" -j "$(nproc)" >/dev/null

FINDINGS="$BUILD/findings"
mkdir -p "$FINDINGS"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for t in "${TARGETS[@]}"; do
    # The corpus grows in a scratch copy; the seeds in the repository stay as they are.
    work=$(mktemp -d)
    cp -r "tests/fuzz/corpus/$t/." "$work/"
    log="$BUILD/fuzz_$t.log"
    if "$BUILD/tests/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -timeout=5 \
        -rss_limit_mb=2048 -artifact_prefix="$FINDINGS/$t-" "$work" >"$log" 2>&1; then
        echo "fuzz $t: $(grep -o 'Done [0-9]* runs' "$log" | tail -n 1), no finding"
    else
        echo "fuzz $t: FINDING"
        grep -E "ERROR|SUMMARY|Test unit written" "$log" | head -n 5
        failed+=("$t")
    fi
    rm -rf "$work"
done
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "Fuzzing found faults in: ${failed[*]} (inputs in $FINDINGS)"
    exit 1
fi
