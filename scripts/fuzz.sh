#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 14 under AddressSanitizer and UndefinedBehaviorSanitizer in
# build-fuzz/ and runs each for a bounded time from its seed corpus in fuzz/corpus/. Any crash fails.
#   scripts/fuzz.sh [RUNS] [SECONDS]     (defaults: 200000 runs, at most 60 seconds per target)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

runs=${1:-200000}
seconds=${2:-60}
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
build="$root/build-fuzz"

CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_FUZZ=ON
cmake --build "$build" -j "$jobs"

dict_for() {
    if [[ -f "$root/fuzz/$1.dict" ]]; then
        echo "-dict=$root/fuzz/$1.dict"
    fi
}

for target in profile-parser wire-formats; do
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    echo "== fuzz-$target: $runs runs, at most $seconds s"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/fuzz/fuzz-$target" -runs="$runs" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
        -rss_limit_mb=4096 -artifact_prefix="$build/crash-$target-" -print_final_stats=1 $(dict_for "$target") \
        "$work" "$root/fuzz/corpus/$target"
    rm -rf "$work"
    trap - EXIT
done
