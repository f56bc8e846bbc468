#!/usr/bin/env bash
# The X server goes away while the setup runs in the terminal: leaving the setup is an error end
# (status 1) with one line of the program's own on standard error, not Xlib's.
# Labels: window
set -u
. "${BASH_SOURCE%/*}/lib/skip.sh"
. "${BASH_SOURCE%/*}/lib/xvfb.sh"
build=$(cd "$1" && pwd)
command -v Xvfb > /dev/null || skip_unless_ci "Xvfb is not installed"
archive="$build/demo/MOLTIVAN.DAT"
[ -f "$archive" ] || skip_unless_ci "no demo archive at $archive"

begin_window_test
fail() { echo "FAIL: $*"; exit 1; }
start_xvfb 1024x768x24
mkfifo "$work/keys"
sleep 600 > "$work/keys" &
feeder=$!
mkdir -p "$work/run" && cp "$archive" "$work/run/"
(cd "$work/run" && exec timeout 60 "$build/moltivan" sq < "$work/keys" > out.txt 2> err.txt) &
pid=$!
sleep 2
kill "$xvfb" && wait "$xvfb" 2> /dev/null
xvfb=""
# Enter through every chooser of the setup, until the program wants the graphics screen.
for _ in $(seq 40); do
  kill -0 "$pid" 2> /dev/null || break
  printf '\r' > "$work/keys"
  sleep 0.2
done
wait "$pid"
status=$?
pid=""
[ "$status" -eq 1 ] || fail "status $status, not 1 ($(cat "$work/run/err.txt"))"
[ "$(cat "$work/run/err.txt")" = "moltivan: the connection to the display $DISPLAY was lost" ] ||
  fail "standard error: $(cat "$work/run/err.txt")"
echo "PASS"
