#!/usr/bin/env bash
# The window's screenshot keys: PrintScreen and Ctrl+F5 each save the screen as the next free
# moltivan-NNN.png of the current folder and name it in one line on standard error; in a read-only
# folder nothing is written and the line says why. The keys reach the program as no key of its own.
# Labels: window
set -u
. "${BASH_SOURCE%/*}/lib/skip.sh"
. "${BASH_SOURCE%/*}/lib/xvfb.sh"
build=$(cd "$1" && pwd)
for tool in Xvfb xdotool file; do command -v "$tool" > /dev/null || skip_unless_ci "$tool is not installed"; done
archive="$build/demo/MOLTIVAN.DAT"
[ -f "$archive" ] || skip_unless_ci "no demo archive at $archive"

begin_window_test
fail() { echo "FAIL: $*"; exit 1; }
start_xvfb 1280x1024x24
export LANG=C.UTF-8 MOLTIVAN_CONSOLE=terminal
mkfifo "$work/keys"
sleep 600 > "$work/keys" &
feeder=$!

run() { # DIR KEY...: moltivan q in DIR (read-only when DIR ends in -ro), the keys, then Esc
  local dir=$1
  shift
  mkdir -p "$dir" && cp "$archive" "$dir/"
  if [[ "$dir" == *-ro ]]; then
    if [ "$(id -u)" -eq 0 ]; then
      # Root writes into any folder it may not: a read-only mount, seen by this run alone.
      command -v unshare > /dev/null || skip_unless_ci "unshare is not installed"
      (cd "$dir" && exec unshare -m sh -c 'mount --bind "$PWD" "$PWD" && mount -o remount,bind,ro "$PWD" &&
        cd "$PWD" && exec "$@"' sh "$build/moltivan" q < "$work/keys" > "$dir.out" 2> "$dir.err") &
    else
      chmod 555 "$dir"
      (cd "$dir" && exec "$build/moltivan" q < "$work/keys" > "$dir.out" 2> "$dir.err") &
    fi
  else
    (cd "$dir" && exec "$build/moltivan" q < "$work/keys" > "$dir.out" 2> "$dir.err") &
  fi
  pid=$!
  local window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name '^moltivan$' 2> /dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "$dir: no window: $(cat "$dir.err")"
  sleep 2
  for key in "$@"; do xdotool key "$key"; sleep 0.5; done
  xdotool key Escape
  for _ in $(seq 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
  wait "$pid"
  local status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "$dir: exit status $status ($(cat "$dir.err"))"
}

run "$work/shots" ctrl+F5 Print ctrl+F5
for n in 1 2 3; do
  shot="$work/shots/moltivan-00$n.png"
  [ "$(file -b "$shot" | cut -d, -f2 | tr -d ' ')" = 640x480 ] || fail "screenshot $n: $(file -b "$shot")"
  grep -qx "moltivan: screenshot saved as ./moltivan-00$n.png" "$work/shots.err" ||
    fail "screenshot $n is not named on stderr: $(cat "$work/shots.err")"
done
[ "$(wc -l < "$work/shots.err")" -eq 3 ] || fail "stderr: $(cat "$work/shots.err")"
# Ctrl+F5 is the screenshot's: the browser did not take it as F5, nor anything else.
[ "$(find "$work/shots" -mindepth 1 -maxdepth 1 ! -name '.*' | wc -l)" -eq 4 ] || fail "the folder holds: $(ls "$work/shots")"

run "$work/shots-ro" ctrl+F5
grep -qx "moltivan: no screenshot: ./moltivan-001.png cannot be written: .*" "$work/shots-ro.err" ||
  fail "read-only folder: $(cat "$work/shots-ro.err")"
[ "$(ls -A "$work/shots-ro")" = MOLTIVAN.DAT ] || fail "the read-only folder holds: $(ls -A "$work/shots-ro")"
echo ok
