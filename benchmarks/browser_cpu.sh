#!/usr/bin/env bash
# CPU use of moltivan in a real window (Xvfb) while the browser waits for input, and while its
# description pane cross-fades without pause (a cursor key every 0.3 s, each fade 16 frames).
# Usage: benchmarks/browser_cpu.sh BUILD_DIR [SECONDS]; a Release build gives the figures that count.
# Xvfb has no GPU: while frames change, nearly all of the time goes to Mesa's software rasterizer
# scaling the picture into the window, not to the program.
set -u
build=$1
seconds=${2:-10}
for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done
archive="$build/demo/MOLTIVAN.DAT"
[ -x "$build/moltivan" ] && [ -f "$archive" ] || { echo "no moltivan or demo archive in $build"; exit 1; }

work=$(mktemp -d)
xvfb="" feeder=""
cleanup() {
  [ -n "$feeder" ] && kill "$feeder" 2> /dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "SKIP: Xvfb did not start"; exit 0; }
export DISPLAY=":$(cat "$work/display")"

mkdir "$work/dir"
cp "$archive" "$work/dir/"
# Standard input stays open and silent, so the only keys are the window's.
mkfifo "$work/keys"
sleep 3600 > "$work/keys" &
feeder=$!
(cd "$work/dir" && exec "$build/moltivan" q < "$work/keys" > "$work/stdout.txt" 2> "$work/stderr.txt") &
pid=$!
for _ in $(seq 100); do xdotool search --name '^moltivan$' > /dev/null 2>&1 && break; sleep 0.1; done
sleep 2 # the fade-in and the first description

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
percent() { # ticks seconds
  awk -v t="$1" -v s="$2" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f", 100 * t / (hz * s) }'
}

a=$(ticks)
sleep "$seconds"
b=$(ticks)
echo "browser waiting for input, ${seconds} s: $(percent $((b - a)) "$seconds") % of one core"

a=$(ticks)
start=$(date +%s%N)
key=Down
for _ in $(seq $((seconds * 10 / 3))); do
  xdotool key "$key"
  [ "$key" = Down ] && key=Up || key=Down
  sleep 0.3
done
b=$(ticks)
elapsed=$(awk -v s="$start" -v n="$(date +%s%N)" 'BEGIN { printf "%.3f", (n - s) / 1e9 }')
echo "description cross-fades, ${seconds} s: $(percent $((b - a)) "$elapsed") % of one core"

xdotool key Escape
for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
kill "$pid" 2> /dev/null
echo "console: $(cat "$work/stdout.txt")"
