#!/usr/bin/env bash
# Full screen on an X server without a window manager, where nobody acts on the request: started in
# full screen (fullscreen = 1) and after each Alt+Enter, the screen shows the whole picture centred
# with black beside it (compared, shrunk back to 640 x 480, with the headless snapshot within the
# limit of scaled_window_xvfb.sh), and the window between the two has its own size and place again.
# Then scale = 3 on a 1920 x 1080 screen: the window takes factor 2, with one warning line.
# Files of a failed run are kept in BUILD_DIR/tests/fullscreen/.
# Labels: window
set -u
. "${BASH_SOURCE%/*}/lib/skip.sh"
. "${BASH_SOURCE%/*}/lib/xvfb.sh"
build=$(cd "$1" && pwd)
for tool in Xvfb xdotool xwininfo import convert compare identify; do
  command -v "$tool" > /dev/null || skip_unless_ci "$tool is not installed"
done
archive="$build/demo/MOLTIVAN.DAT"
[ -f "$archive" ] || skip_unless_ci "no demo archive at $archive"
limit=0.012

out="$build/tests/fullscreen"
rm -rf "$out"
mkdir -p "$out"
begin_window_test
fail() { echo "FAIL: $*"; echo "  (files for a person to look at are in $out)"; exit 1; }

headless_browser "$work/headless" || fail "moltivan-headless failed"
want="$work/headless/browser.png"
cp "$want" "$out/headless.png"

difference() { compare -metric MAE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/'; }
within() { awk -v d="$1" -v l="$2" 'BEGIN { exit !(d <= l) }'; }
geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
  /Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h "+" x "+" y}'; }

# settle NAME SOURCE: captures SOURCE (a window id or root) into NAME.png once two captures agree.
settle() {
  rm -f "$work/previous.png"
  for _ in $(seq 60); do
    sleep 0.3
    import -window "$2" "$work/shot.png" 2> /dev/null || continue
    if [ -f "$work/previous.png" ] && [ "$(difference "$work/previous.png" "$work/shot.png")" = 0 ]; then
      cp "$work/shot.png" "$out/$1.png"
      return 0
    fi
    mv "$work/shot.png" "$work/previous.png"
  done
  cp "$work/previous.png" "$out/$1.png" 2> /dev/null
  fail "$1: the screen never settled"
}

# check_picture NAME PNG RECT: the picture in RECT (WxH+X+Y) of PNG is the snapshot, and PNG is
# black outside it.
check_picture() {
  local name=$1 png=$2 rect=$3 d outside
  convert "$png" -crop "$rect" +repage -filter Box -resize '640x480!' "$out/$name-shrunk.png"
  d=$(difference "$want" "$out/$name-shrunk.png")
  echo "$name: picture at $rect differs from the snapshot by $d (limit $limit)"
  within "$d" "$limit" || fail "$name: the picture at $rect is not the whole picture"
  outside=$(convert "$png" -region "$rect" -fill black -colorize 100 +region -format '%[fx:maxima]' info:)
  [ "$outside" = 0 ] || fail "$name: the screen is not black outside $rect"
}

mkfifo "$work/keys"
sleep 600 > "$work/keys" &
feeder=$!

# start NAME VARIABLE...: moltivan in its own folder with the given settings, its window in window.
start() {
  local name=$1
  shift
  mkdir -p "$work/$name"
  cp "$archive" "$work/$name/"
  (cd "$work/$name" && exec env XDG_CONFIG_HOME="$work/config" MOLTIVAN_PRESENTER=surface "$@" "$build/moltivan" q \
    < "$work/keys" > /dev/null 2> "$work/$name/err.txt") &
  pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name '^moltivan$' 2> /dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "$name: no window: $(cat "$work/$name/err.txt")"
}
stop() {
  xdotool key --window "$window" Escape
  for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
  kill "$pid" 2> /dev/null
  wait "$pid" 2> /dev/null
  pid=""
}

# 1366 x 768: the picture 1024 x 768, a factor of 1.6, in the middle.
start_xvfb 1366x768x24
# The console stays in the terminal: these runs have no terminal, and are about the graphics.
export MOLTIVAN_CONSOLE=terminal
xdotool mousemove 1365 767
start full MOLTIVAN_FULLSCREEN=1
sleep 2
settle full-at-start root
check_picture full-at-start "$out/full-at-start.png" 1024x768+171+0
[ "$(geometry)" = 1366x768+0+0 ] || fail "full screen at start: the window is $(geometry)"

xdotool key --window "$window" alt+Return
sleep 0.5
[ "$(geometry)" = 640x480+363+144 ] || fail "back from full screen: the window is $(geometry), not 640x480+363+144"
settle windowed "$window"
check_picture windowed "$out/windowed.png" 640x480+0+0

xdotool key --window "$window" alt+Return
sleep 0.5
settle full-again root
check_picture full-again "$out/full-again.png" 1024x768+171+0
stop
kill "$xvfb" 2> /dev/null
wait "$xvfb" 2> /dev/null

# A factor larger than the desktop is lowered to the largest that fits, said once.
start_xvfb 1920x1080x24
start scaled MOLTIVAN_SCALE=3
sleep 1
[ "$(geometry | cut -d+ -f1)" = 1280x960 ] || fail "scale = 3 on 1920 x 1080: the window is $(geometry)"
warnings=$(tr -d '\r' < "$work/scaled/err.txt")
[ "$(printf '%s\n' "$warnings" | grep -c 'scale = 3')" = 1 ] || fail "scale = 3 on 1920 x 1080: not one warning: $warnings"
echo "scale = 3 on 1920 x 1080: window $(geometry); $warnings"
stop
rm -rf "$out"
echo ok
