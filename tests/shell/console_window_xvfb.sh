#!/usr/bin/env bash
# The text console in the window, as a desktop start has it (standard input and output not a
# terminal): the system check, the crash screen, a chooser and the closing message are drawn in the
# window, each compared pixel for pixel (at the centre of each console pixel) with the headless
# runner's snapshot of the same step; the window keeps its size and place from the console to the
# graphics and back; after the end it stays on the thank-you, says so in its title, and a key
# closes it with status 0. The console's text reaches standard output too.
# Labels: window
set -u
. "${BASH_SOURCE%/*}/lib/skip.sh"
. "${BASH_SOURCE%/*}/lib/xvfb.sh"
build=$(cd "$1" && pwd)
for tool in Xvfb xdotool xwininfo import; do command -v "$tool" > /dev/null || skip_unless_ci "$tool is not installed"; done
archive="$build/demo/MOLTIVAN.DAT"
[ -f "$archive" ] || skip_unless_ci "no demo archive at $archive"

begin_window_test
fail() { echo "FAIL: $*"; exit 1; }

# The headless runner's snapshots of the same steps.
mkdir -p "$work/headless/dir" "$work/run"
cp "$archive" "$work/headless/dir/" && cp "$archive" "$work/run/"
printf 'wait 11\nsnap check\nidle\nsnap crash\nkey x\nidle\nsnap chooser\nkey Enter\nidle\nkey Enter\nidle\nkey Esc\n' |
  "$build/moltivan-headless" --dir "$work/headless/dir" --out "$work/headless" --script - -- s q > /dev/null ||
  fail "the headless run"
grep -q 'Suche nach USB' "$work/headless/check.txt" || fail "the headless check snapshot is not at the last finding"

# A 1600 x 1200 screen gives a window of 1280 x 960: every console row has output rows of its own.
start_xvfb 1600x1200x24
export LANG=C.UTF-8 MOLTIVAN_PRESENTER=surface
unset MOLTIVAN_CONSOLE
mkfifo "$work/keys"
sleep 600 > "$work/keys" &
feeder=$!
(cd "$work/run" && exec "$build/moltivan" s q < "$work/keys" > out.txt 2> err.txt) &
pid=$!

window=""
for _ in $(seq 300); do
  window=$(xdotool search --name '^moltivan$' 2> /dev/null | head -1)
  [ -n "$window" ] && break
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  state="still running"
  kill -0 "$pid" 2> /dev/null || { wait "$pid"; state="ended with status $?"; pid=""; }
  fail "no window at the start (the program $state); stderr: $(cat "$work/run/err.txt");" \
    "stdout: $(tail -c 300 "$work/run/out.txt" | tr -c '[:print:]' ' '); windows: $(xdotool search --name . getwindowname %@ 2>&1 | head -5)"
fi
geometry() { xwininfo -id "$window" | grep -E 'Absolute|Width|Height' | tr -s ' ' | tr '\n' ' '; }
start_geometry=$(geometry)

wait_for() { # TEXT: until the console's text on standard output holds it
  for _ in $(seq 300); do
    grep -q "$1" "$work/run/out.txt" && return 0
    kill -0 "$pid" 2> /dev/null || fail "the program ended before \"$1\": $(cat "$work/run/err.txt")"
    sleep 0.1
  done
  fail "\"$1\" never came: $(tail -3 "$work/run/out.txt")"
}
shot_is() { # NAME: the window now against the headless snapshot NAME
  sleep 0.7
  import -window "$window" "$work/$1.png" 2> /dev/null || fail "$1: no screenshot"
  "$build/tests/png-compare" --centres "$work/headless/$1.png" "$work/$1.png" ||
    { cp "$work/$1.png" "/tmp/console_window_$1.png"; fail "$1: the window differs from the headless snapshot"; }
}

wait_for 'Suche nach USB'
shot_is check
wait_for 'Taste, um fortzusetzen'
shot_is crash
xdotool key x
wait_for 'Soundkarte ausw'
shot_is chooser
[ "$(geometry)" = "$start_geometry" ] || fail "the window moved or changed size in text mode: $(geometry)"
xdotool key Return
wait_for 'Grafikkarte oder VR'
xdotool key Return
wait_for 'Setup wird gespeichert'
sleep 4
[ "$(geometry)" = "$start_geometry" ] || fail "the graphics changed the window: $(geometry), not $start_geometry"
xdotool key Escape
wait_for "Der hat's aber eilig"
sleep 0.5
kill -0 "$pid" 2> /dev/null || fail "the program did not wait on its closing message"
shot_is final
[ "$(geometry)" = "$start_geometry" ] || fail "the window changed at the end: $(geometry)"
title=$(xdotool getwindowname "$window")
[[ "$title" == *"a key or a click closes"* ]] || fail "the title does not say the run ended: $title"
sleep 1
kill -0 "$pid" 2> /dev/null || fail "the window did not stay open"
xdotool key space
for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
kill -0 "$pid" 2> /dev/null && fail "a key did not close the window"
wait "$pid"
status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status: $(cat "$work/run/err.txt")"
[ -s "$work/run/err.txt" ] && fail "stderr: $(cat "$work/run/err.txt")"
grep -q ' molti.van.Setup' "$work/run/out.txt" || fail "the console's text is not on standard output"
echo ok
