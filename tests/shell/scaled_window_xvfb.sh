#!/usr/bin/env bash
# The window between whole factors (1000 x 750: the picture enlarged twice without filtering, then
# shrunk to the window with it), with each presenter forced. The capture, shrunk back to 640 x 480 by
# averaging, must match the headless snapshot of the browser within a tolerance, and must not match
# the snapshot moved by one pixel. Files of a failed run are kept in BUILD_DIR/tests/scaled-window/.
#
# The tolerance: away from the edges of a colour area every pixel comes back exact, and at an edge
# the two filtering steps spread it over about one pixel of the program on each side. The browser is
# mostly text, so edges are everywhere; the mean difference per channel of a faithful picture comes
# to about 0.6 % of the full range, while one moved by a single pixel, the smallest real fault, comes
# to about 3 %. The limit of 1.2 % lies between them, twice above the first.
# Labels: window
set -u
. "${BASH_SOURCE%/*}/lib/skip.sh"
. "${BASH_SOURCE%/*}/lib/xvfb.sh"
build=$(cd "$1" && pwd)
for tool in Xvfb xdotool xwininfo import convert compare; do
  command -v "$tool" > /dev/null || skip_unless_ci "$tool is not installed"
done
archive="$build/demo/MOLTIVAN.DAT"
[ -f "$archive" ] || skip_unless_ci "no demo archive at $archive"
limit=0.012

out="$build/tests/scaled-window"
rm -rf "$out"
mkdir -p "$out"
begin_window_test
fail() { echo "FAIL: $*"; echo "  (files for a person to look at are in $out)"; exit 1; }

headless_browser "$work/headless" || fail "moltivan-headless failed"
want="$work/headless/browser.png"
convert "$want" -roll +1+0 "$work/moved.png"

start_xvfb 1280x1024x24
# The console stays in the terminal: these runs have no terminal, and are about the graphics.
export MOLTIVAN_CONSOLE=terminal
xdotool mousemove 1279 1023
mkfifo "$work/keys"
sleep 600 > "$work/keys" &
feeder=$!

# The mean absolute difference per channel, 0 to 1.
difference() { compare -metric MAE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/'; }
within() { awk -v d="$1" -v l="$2" 'BEGIN { exit !(d <= l) }'; }

for presenter in surface gpu; do
  mkdir -p "$work/$presenter"
  cp "$archive" "$work/$presenter/"
  (cd "$work/$presenter" && MOLTIVAN_PRESENTER=$presenter exec "$build/moltivan" q < "$work/keys" > /dev/null 2> "$work/err.txt") &
  pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name '^moltivan$' 2> /dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "$presenter: no window: $(cat "$work/err.txt")"
  xdotool windowmove "$window" 0 0 windowsize "$window" 1000 750
  settled=""
  for _ in $(seq 100); do
    sleep 0.3
    import -window "$window" "$work/shot.png" 2> /dev/null || continue
    [ "$(identify -format %wx%h "$work/shot.png")" = 1000x750 ] || continue
    if [ -f "$work/previous.png" ] && [ "$(difference "$work/previous.png" "$work/shot.png")" = 0 ]; then
      settled=yes
      break
    fi
    mv "$work/shot.png" "$work/previous.png"
  done
  rm -f "$work/previous.png"
  cp "$work/shot.png" "$out/$presenter-1000x750.png"
  [ -n "$settled" ] || fail "$presenter: the window never settled at 1000 x 750"
  convert "$work/shot.png" -filter Box -resize 640x480! "$out/$presenter-shrunk.png"
  faithful=$(difference "$want" "$out/$presenter-shrunk.png")
  moved=$(difference "$work/moved.png" "$out/$presenter-shrunk.png")
  echo "$presenter: mean difference $faithful from the snapshot, $moved from the snapshot moved by a pixel (limit $limit)"
  within "$faithful" "$limit" || { cp "$want" "$out/headless.png"; fail "$presenter: the scaled window differs from the snapshot"; }
  within "$moved" "$limit" && fail "$presenter: the tolerance does not tell a picture moved by a pixel"
  xdotool key --window "$window" Escape
  for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
  kill "$pid" 2> /dev/null
  wait "$pid" 2> /dev/null
  pid=""
done
rm -rf "$out"
echo ok
