#!/usr/bin/env bash
# Runs every test binary of a build once whole, shuffled with a fixed seed, so that state one
# test leaves in the app's singletons for the next fails the build (CTest runs each test in a
# process of its own and cannot see that). Usage: run-test-binaries.sh BUILD_DIR [SEED]
set -euo pipefail
build=$(cd "${1:-build/release}" && pwd)
seed=${2:-2027}
src=$(cd "$(dirname "$0")/.." && pwd)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
# The sanitize test preset's settings; the plain builds ignore them.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$src/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_one() {
    local exe=$1 log="$logs/$(basename "$1").log"
    local pattern='^\[  FAILED  \]|ERROR: |runtime error'
    if (cd "$build" && timeout 900 "$exe" --gtest_shuffle --gtest_random_seed="$seed") \
        >"$log" 2>&1; then
        echo "whole: $(basename "$exe") passed"
        return 0
    fi
    # One write, so that the reports of binaries run side by side do not mix.
    local report
    if grep -qE "$pattern" "$log"; then report=$(grep -E "$pattern" "$log" | head -40)
    else report=$(tail -40 "$log"); fi
    printf 'whole: %s FAILED (seed %s)\n%s\n' "$(basename "$exe")" "$seed" "$report"
    return 1
}
export -f run_one
export build seed logs

find "$build/tests" -maxdepth 1 -name 'test_*' -type f -executable | sort |
    xargs -P 4 -I{} bash -c 'run_one {}'
