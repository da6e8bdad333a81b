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
# Runs one target; prints one line and returns non-zero when it crashed.
run_one() {
    local t=$1 name=${1#fuzz_}
    mkdir -p "$build/corpus/$name"
    # Sizes far past any real file of the kind; librsvg's own allocations at exit are not ours.
    local max_len=65536 leaks=1
    [ "$name" = sprite ] && max_len=8192 && leaks=0
    local log="$build/$t.log"
    if ASAN_OPTIONS=detect_leaks=$leaks:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/$t" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/crashes/$name-" \
        "$build/corpus/$name" "fuzz/corpus/$name" >"$log" 2>&1; then
        local runs
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
        echo "$t: no crash in ${seconds} s ($runs runs)"
    else
        echo "$t: FAILED, see $log"
        grep -E "ERROR|SUMMARY|Test unit written|runtime error" "$log" | head -5 || true
        return 1
    fi
}

# One target per core at a time.
parallel=$(nproc)
pids=()
names=()
failed=()
for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 0.2; done
    run_one "$t" &
    pids+=($!)
    names+=("$t")
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed+=("${names[$i]}")
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz targets that failed: ${failed[*]}"; exit 1; }
