#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer) in
# build/fuzz and runs each for SECONDS (default 20) from the seed corpora in fuzz/corpus/.
# Usage: fuzz/run.sh [SECONDS] [TARGET...]   e.g. fuzz/run.sh 600 fuzz_prefs
# New inputs go to build/fuzz/corpus/<target>/, crashes to build/fuzz/crashes/; exits non-zero when a
# target crashes (the input that did is named in the output).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
build=build/fuzz
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for src in fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

mkdir -p "$build/crashes"
failed=()
for t in "${targets[@]}"; do
    name=${t#fuzz_}
    mkdir -p "$build/corpus/$name"
    # Sizes far past any real file of the kind, and librsvg's own leaks at exit are not ours.
    max_len=65536
    [ "$name" = sprite ] && max_len=8192
    log="$build/$t.log"
    if ASAN_OPTIONS=detect_leaks=$([ "$name" = sprite ] && echo 0 || echo 1):abort_on_error=0 \
        UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/$t" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/crashes/$name-" \
        "$build/corpus/$name" "fuzz/corpus/$name" >"$log" 2>&1; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
        echo "$t: no crash in ${seconds} s ($runs runs)"
    else
        echo "$t: FAILED, see $log"
        grep -E "ERROR|SUMMARY|Test unit written|runtime error" "$log" | head -5 || true
        failed+=("$t")
    fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz targets that failed: ${failed[*]}"; exit 1; }
