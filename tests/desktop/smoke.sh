#!/usr/bin/env bash
# Desktop smoke test: runs a windowed binary on a private virtual X server, clicks into its window,
# takes a screenshot of the window and checks that it shows a picture (not a blank or black frame),
# then asks the program to quit and checks that it exits cleanly.
#
# Usage: tests/desktop/smoke.sh BINARY [ARGS...]
# Settings (environment):
#   SMOKE_CLICK    where to click, as fractions of the window from the bottom-left ("0.5 0.15");
#                  "none" clicks nothing
#   SMOKE_KEYS     xdotool key names to press after the click, e.g. "space 1" (default: none)
#   SMOKE_WAIT     seconds between the window appearing and the click (default 1)
#   SMOKE_AFTER    seconds between the click and the screenshot (default 2)
#   SMOKE_TIMEOUT  seconds to wait for the window (default 15)
#   SMOKE_SCREEN   virtual screen size (default 1080x1920)
#   SMOKE_SHOT     where to keep the screenshot (default: kept only when the test fails)
#   SMOKE_MIN_STDDEV  smallest standard deviation of the picture's grey levels, 0..1 (default 0.03)
#   SMOKE_EXPECT   an extended regular expression the program's standard output must match
# Exit status: 0 passed, 1 failed, 2 missing tools or bad usage.
set -u

if [ $# -lt 1 ]; then
    echo "usage: $0 BINARY [ARGS...]" >&2
    exit 2
fi
binary=$1
shift
if [ ! -x "$binary" ]; then
    echo "smoke: $binary is not an executable file" >&2
    exit 2
fi
for tool in Xvfb xdotool import convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "smoke: $tool not found: install the Debian packages xvfb xdotool imagemagick" >&2
        exit 2
    fi
done

click=${SMOKE_CLICK:-0.5 0.15}
keys=${SMOKE_KEYS:-}
wait_before=${SMOKE_WAIT:-1}
wait_after=${SMOKE_AFTER:-2}
timeout=${SMOKE_TIMEOUT:-15}
screen=${SMOKE_SCREEN:-1080x1920}
min_stddev=${SMOKE_MIN_STDDEV:-0.03}

work=$(mktemp -d "${TMPDIR:-/tmp}/dd-smoke.XXXXXX")
shot=${SMOKE_SHOT:-$work/shot.png}
xvfb_pid=""
app_pid=""
passed=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    if [ -n "$passed" ]; then rm -rf "$work"; else echo "smoke: files kept in $work" >&2; fi
}
trap cleanup EXIT
fail() {
    echo "smoke: FAIL: $*" >&2
    for f in stdout stderr; do
        if [ -s "$work/app.$f" ]; then
            echo "--- program $f (last lines)" >&2
            tail -n 20 "$work/app.$f" >&2
        fi
    done
    exit 1
}

# A private X server on a free display number (Xvfb writes the number it took to fd 3).
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
done
[ -s "$work/display" ] || fail "the virtual X server did not start ($(tail -n 3 "$work/xvfb.log"))"
export DISPLAY=":$(head -n 1 "$work/display")"

"$binary" "$@" >"$work/app.stdout" 2>"$work/app.stderr" &
app_pid=$!

# Wait for the program's window.
win=""
deadline=$((SECONDS + timeout))
while [ $SECONDS -lt $deadline ]; do
    kill -0 "$app_pid" 2>/dev/null || fail "the program exited before showing a window"
    win=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    sleep 0.1
done
[ -n "$win" ] || fail "no window after ${timeout}s"
eval "$(xdotool getwindowgeometry --shell "$win")"  # WIDTH, HEIGHT
echo "smoke: window $win is ${WIDTH}x${HEIGHT} on $DISPLAY"
sleep "$wait_before"

if [ "$click" != "none" ]; then
    read -r fx fy <<<"$click"
    cx=$(awk -v w="$WIDTH" -v f="$fx" 'BEGIN { printf "%d", w * f }')
    cy=$(awk -v h="$HEIGHT" -v f="$fy" 'BEGIN { printf "%d", h * (1 - f) }')
    xdotool mousemove --window "$win" "$cx" "$cy" click 1 || fail "xdotool could not click"
    echo "smoke: clicked at ($cx, $cy)"
fi
for k in $keys; do
    xdotool key --window "$win" "$k" || fail "xdotool could not press $k"
    sleep 0.1
done
sleep "$wait_after"

kill -0 "$app_pid" 2>/dev/null || fail "the program exited before the screenshot"
import -window "$win" "$shot" 2>"$work/import.log" || fail "no screenshot ($(cat "$work/import.log"))"
stddev=$(convert "$shot" -colorspace Gray -format '%[fx:standard_deviation]' info:)
mean=$(convert "$shot" -colorspace Gray -format '%[fx:mean]' info:)
echo "smoke: screenshot $shot: grey mean $mean, standard deviation $stddev"
awk -v s="$stddev" -v m="$min_stddev" 'BEGIN { exit !(s >= m) }' ||
    fail "the window looks blank (standard deviation $stddev < $min_stddev)"

# A clean quit: SDL turns SIGTERM into a quit request, as closing the window does.
kill -TERM "$app_pid"
rc=""
for _ in $(seq 1 100); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
        wait "$app_pid"
        rc=$?
        break
    fi
    sleep 0.05
done
app_pid_done=$app_pid
app_pid=""
[ -n "$rc" ] || { kill -KILL "$app_pid_done" 2>/dev/null; fail "the program did not quit within 5s"; }
[ "$rc" -eq 0 ] || fail "the program exited with status $rc"

if [ -n "${SMOKE_EXPECT:-}" ]; then
    grep -Eq -- "$SMOKE_EXPECT" "$work/app.stdout" || fail "standard output does not match: $SMOKE_EXPECT"
fi
passed=1
echo "smoke: ok"
