#!/usr/bin/env bash
# Keys typed into the real window (Xvfb, xdotool) end the run with the same console message as the
# same keys in moltivan-headless: Down, Down, Enter opens the third entry's text, Esc closes it and
# a second Esc leaves the browser.
# Labels: window
set -u
. "${BASH_SOURCE%/*}/lib/skip.sh"
. "${BASH_SOURCE%/*}/lib/xvfb.sh"
build=$1
for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || skip_unless_ci "$tool is not installed"
done
archive="$build/demo/MOLTIVAN.DAT"
[ -f "$archive" ] || skip_unless_ci "no demo archive at $archive"

begin_window_test
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/headless/dir" "$work/headless/out" "$work/sdl"
cp "$archive" "$work/headless/dir/"
cp "$archive" "$work/sdl/"
printf 'idle\nkey Down\nkey Down\nkey Enter\nidle\nkey Esc\nidle\nkey Esc\n' |
  "$build/moltivan-headless" --dir "$work/headless/dir" --out "$work/headless/out" --script - -- q \
    > "$work/headless.txt" || fail "moltivan-headless failed"
grep -q "end program" "$work/headless/out/report.txt" || fail "the headless run did not end: $(tail -1 "$work/headless/out/report.txt")"

start_xvfb 1600x1200x24
# The console stays in the terminal: these runs have no terminal, and are about the graphics.
export MOLTIVAN_CONSOLE=terminal

# Standard input stays open and silent, so the only keys are the window's.
mkfifo "$work/keys"
sleep 600 > "$work/keys" &
feeder=$!
(cd "$work/sdl" && exec "$build/moltivan" q < "$work/keys" > "$work/sdl.txt" 2> "$work/sdl-err.txt") &
pid=$!
for _ in $(seq 100); do xdotool search --name '^moltivan$' > /dev/null 2>&1 && break; sleep 0.1; done
xdotool search --name '^moltivan$' > /dev/null 2>&1 || fail "no window"
sleep 1.5
for key in Down Down Return; do
  xdotool key "$key"
  sleep 0.5
done
sleep 2 # the text viewer opens
xdotool key Escape
sleep 2
kill -0 "$pid" 2> /dev/null || fail "the first Esc ended the run: the text did not open"
xdotool key Escape
for _ in $(seq 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
kill -0 "$pid" 2> /dev/null && fail "moltivan did not end after the keys"
pid=""

[ -s "$work/headless.txt" ] || fail "the headless run printed nothing"
diff -u "$work/headless.txt" "$work/sdl.txt" || fail "the window run printed something else"
echo "ok: $(cat "$work/sdl.txt")"
