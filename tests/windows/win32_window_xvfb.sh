#!/usr/bin/env bash
# moltivan.exe, the Win32 window, under Wine on the X server of scripts/windows.sh, driven by
# xdotool at factor 1 and 2: the browser as moltivan-headless draws it (pixel for pixel at factor 1,
# each pixel's centre at 2); Esc leaves it on the closing console in the window with the title
# saying so, and a key then ends the run with status 0. The console's 400 rows are shown 4:3: at
# factor 2 each console row has output rows of its own, so there its pixels' centres are compared
# with the headless run's final screen; at factor 1 the rows are filtered, as in the Linux window.
# Labels: window
set -u
. "${BASH_SOURCE%/*}/../shell/lib/skip.sh"
build=$(cd "$1" && pwd)
[ -x "$build/wine-run" ] || skip "not a Windows build"
[ -n "${DISPLAY:-}" ] || skip_unless_ci "no X server: scripts/windows.sh test starts one"
command -v xdotool > /dev/null && command -v import > /dev/null || skip_unless_ci "xdotool or ImageMagick missing"
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2> /dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cp "$build/demo/MOLTIVAN.DAT" "$work/"
printf 'idle\nsnap browser\nkey Esc\nidle\n' > "$work/script"
"$build/moltivan-headless" --dir "$work" --script "$work/script" --out "$work/headless" -- q > /dev/null ||
  fail "the headless run"

window_of() { # TITLE: the window's id once it is there
  for _ in $(seq 150); do
    xdotool search --name "$1" 2> /dev/null | head -1 | grep . && return 0
    sleep 0.1
  done
  return 1
}
capture() { # WINDOW OUT: the client area, as large as the picture
  # shellcheck disable=SC2034 # xdotool's --shell sets all six
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -display "$DISPLAY" -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$2"
}

for factor in 1 2; do
  run=$work/run$factor
  mkdir -p "$run" && cp "$build/demo/MOLTIVAN.DAT" "$run/"
  (cd "$run" && MOLTIVAN_SCALE=$factor exec "$build/moltivan" q > out.txt 2>&1) &
  pid=$!
  window=$(window_of '^moltivan$') || fail "factor $factor: no window"
  sleep 3
  capture "$window" "$run/browser.png"
  size=$(identify -format %wx%h "$run/browser.png")
  [ "$size" = "$((640 * factor))x$((480 * factor))" ] || fail "factor $factor: the window is $size"
  compare=("$build/tests/png-compare")
  [ "$factor" -gt 1 ] && compare+=(--centres)
  "${compare[@]}" "$work/headless/browser.png" "$run/browser.png" || fail "factor $factor: the browser differs"
  xdotool key --window "$window" Escape
  window_of 'ended; a key or a click closes the window' > /dev/null || fail "factor $factor: no end title"
  sleep 1
  capture "$window" "$run/end.png"
  # The console's 640 x 400 are shown 4:3, as a VGA monitor showed them.
  if [ "$factor" -eq 2 ]; then
    "$build/tests/png-compare" --centres "$work/headless/final.png" "$run/end.png" ||
      fail "factor $factor: the end screen differs"
  fi
  kill -0 "$pid" 2> /dev/null || fail "factor $factor: the program did not wait on its end screen"
  xdotool key --window "$window" space
  for _ in $(seq 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2> /dev/null && fail "factor $factor: a key did not close the end screen"
  wait "$pid"
  status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "factor $factor: exit status $status"
  echo "ok: factor $factor"
done
