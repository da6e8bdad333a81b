#!/usr/bin/env bash
# Measures a windowed binary on a private virtual X server: time from process start to the first frame on
# screen (median of several starts), CPU use of one core while it runs as started and, optionally, after a
# click, its peak memory and its stripped size. The binary must use the desktop backend, which reports its
# timings when DD_DESKTOP_VERBOSE=1. Beside the CPU figures it measures a reference in the same run:
# tests/desktop/reference.c, a minimal SDL2 program that re-presents one full-window texture every frame
# through SDL's software renderer, at the binary's window size (its --size, else 540x960); the ratio to it
# is what compares across machines.
#
# Usage: tests/desktop/measure.sh BINARY [ARGS...]
# Settings (environment):
#   MEASURE_RUNS     starts timed for the first frame (default 5)
#   MEASURE_SETTLE   seconds to wait before measuring CPU (default 2)
#   MEASURE_SECONDS  length of each CPU measurement (default 5)
#   MEASURE_CLICK    "X Y" fractions of the window from the bottom-left to click, then measure again
#   MEASURE_SCREEN   virtual screen size (default 1080x1920)
set -u

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 BINARY [ARGS...]" >&2
    exit 2
fi
binary=$1
shift
for tool in Xvfb xdotool strip cc pkg-config; do
    command -v "$tool" >/dev/null 2>&1 || { echo "measure: $tool not found (Debian: xvfb xdotool binutils)" >&2; exit 2; }
done
runs=${MEASURE_RUNS:-5}
settle=${MEASURE_SETTLE:-2}
seconds=${MEASURE_SECONDS:-5}
screen=${MEASURE_SCREEN:-1080x1920}

work=$(mktemp -d "${TMPDIR:-/tmp}/dd-measure.XXXXXX")
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "measure: the virtual X server did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
export DD_DESKTOP_VERBOSE=1

# Starts the binary in the background with its standard error in $work/err.
start() {
    DD_T0=$EPOCHREALTIME "$binary" "$@" >/dev/null 2>"$work/err" &
    app_pid=$!
}
stop() {
    kill -TERM "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
}
wait_for_line() {  # PATTERN: waits up to 15 s for a line of standard error
    for _ in $(seq 1 300); do
        grep -q "$1" "$work/err" && return 0
        kill -0 "$app_pid" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}
cpu_percent() {  # SECONDS: CPU use of one core by the running binary
    local tck a b
    tck=$(getconf CLK_TCK)
    a=$(awk '{print $14 + $15}' "/proc/$app_pid/stat")
    sleep "$1"
    b=$(awk '{print $14 + $15}' "/proc/$app_pid/stat")
    awk -v a="$a" -v b="$b" -v t="$tck" -v s="$1" 'BEGIN { printf "%.1f", (b - a) * 100 / (t * s) }'
}

size=540x960
prev=""
for a in "$@"; do
    [ "$prev" = "--size" ] && size=$a
    prev=$a
done
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck disable=SC2046
cc -O2 "$here/reference.c" $(pkg-config --cflags --libs sdl2) -o "$work/reference" || {
    echo "measure: cannot build the reference (Debian: libsdl2-dev)" >&2
    exit 2
}

times=()
for _ in $(seq 1 "$runs"); do
    start "$@"
    wait_for_line "first frame on screen" || { echo "measure: no first frame" >&2; cat "$work/err" >&2; exit 1; }
    times+=("$(sed -n 's/.*first frame on screen \([0-9.]*\) ms.*/\1/p' "$work/err")")
    stop
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "first frame: median ${median} ms (runs: ${times[*]})"

binary_under_test=$binary
binary=$work/reference
start "${size%x*}" "${size#*x}"
wait_for_line "first frame on screen" || { echo "measure: the reference did not start" >&2; exit 1; }
sleep "$settle"
reference=$(cpu_percent "$seconds")
echo "cpu of the reference at $size (one full-window texture re-presented each frame): $reference % of one core"
stop
binary=$binary_under_test
ratio() { awk -v a="$1" -v r="$reference" 'BEGIN { if (r > 0) printf "%.2f", a / r; else print "-" }'; }

start "$@"
wait_for_line "first frame on screen" || { echo "measure: no first frame" >&2; exit 1; }
sleep "$settle"
started=$(cpu_percent "$seconds")
echo "cpu as started: $started % of one core ($(ratio "$started") x the reference)"
if [ -n "${MEASURE_CLICK:-}" ]; then
    win=$(xdotool search --onlyvisible --pid "$app_pid" | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$win")"
    read -r fx fy <<<"$MEASURE_CLICK"
    xdotool mousemove --window "$win" "$(awk -v w="$WIDTH" -v f="$fx" 'BEGIN { printf "%d", w * f }')" \
        "$(awk -v h="$HEIGHT" -v f="$fy" 'BEGIN { printf "%d", h * (1 - f) }')" click 1
    sleep 1
    clicked=$(cpu_percent "$seconds")
    echo "cpu after the click: $clicked % of one core ($(ratio "$clicked") x the reference)"
fi
stop
sed -n 's/.*desktop: \(peak memory .*\)/\1/p' "$work/err"
strip -o "$work/stripped" "$binary"
echo "stripped size: $(( $(stat -c %s "$work/stripped") / 1024 )) KiB"
