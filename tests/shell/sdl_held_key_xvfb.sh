#!/usr/bin/env bash
# A key held down in the real window (Xvfb, xdotool keydown, 6 s, keyup) stops acting when it is let
# go: F3 switches the title picture while it is held, and within a second of the release the program
# is idle again (it takes next to no processor time and the screen no longer changes).
# Labels: window
set -u
. "${BASH_SOURCE%/*}/lib/skip.sh"
. "${BASH_SOURCE%/*}/lib/xvfb.sh"
build=$(cd "$1" && pwd)
for tool in Xvfb xdotool; do command -v "$tool" > /dev/null || skip_unless_ci "$tool is not installed"; done
archive="$build/demo/MOLTIVAN.DAT"
[ -f "$archive" ] || skip_unless_ci "no demo archive at $archive"

begin_window_test
fail() { echo "FAIL: $*"; exit 1; }
cp "$archive" "$work/"

start_xvfb 1280x1024x24
# The console stays in the terminal: these runs have no terminal, and are about the graphics.
export MOLTIVAN_CONSOLE=terminal
xset r on 2> /dev/null

mkfifo "$work/keys"
sleep 600 > "$work/keys" &
feeder=$!
(cd "$work" && exec "$build/moltivan" q < "$work/keys" > "$work/out.txt" 2> "$work/err.txt") &
pid=$!
for _ in $(seq 100); do xdotool search --name '^moltivan$' > /dev/null 2>&1 && break; sleep 0.1; done
window=$(xdotool search --name '^moltivan$' 2> /dev/null | head -1)
[ -n "$window" ] || fail "no window: $(cat "$work/err.txt")"
sleep 2
xdotool windowfocus --sync "$window" 2> /dev/null
cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; } # clock ticks of user and system time
hz=$(getconf CLK_TCK)

held_from=$(cpu)
xdotool keydown F3
sleep 6
xdotool keyup F3
held=$(( $(cpu) - held_from ))
sleep 1
from=$(cpu)
xdotool key Print
sleep 2
xdotool key Print
after=$(( $(cpu) - from ))
sleep 0.5
kill -0 "$pid" 2> /dev/null || fail "the run ended: $(cat "$work/err.txt")"
shots=("$work"/moltivan-*.png)
[ "${#shots[@]}" -eq 2 ] || fail "expected two screenshots, found ${#shots[@]}"
echo "processor time: $held ticks of $hz a second while F3 was held 6 s, $after in the 2 s from 1 s after the release"
# Idle costs at most 0.3 % of a core (2 ticks in 6 s); the repeats' title switches cost several times
# that, held long enough that a loaded machine's coarser count still stands clear of idle.
[ "$held" -gt $((hz / 25)) ] || fail "holding F3 did not keep the program busy ($held ticks): no key repeats?"
cmp -s "${shots[0]}" "${shots[1]}" || fail "the screen still changed more than a second after the release"
[ "$after" -le $((hz / 5)) ] || fail "the program was still busy after the release: $after ticks in 2 s"
xdotool key Escape
for _ in $(seq 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
kill -0 "$pid" 2> /dev/null && fail "Esc did not end the run"
wait "$pid"
status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status"
echo ok
