#!/usr/bin/env bash
# A whole session of the real program (SDL window on Xvfb, text console in a tmux terminal), played
# with real keystrokes and clicks, against moltivan-headless given the same input: setup with "s"
# (crash screen, five choosers), the intro left with a key, browsing, a picture, its export, a text
# with F4, a page and its export, Esc out of the viewer, a row and the title band clicked, Esc to
# quit. Each window screenshot must equal the headless snapshot pixel for pixel, each terminal screen
# the headless console text, and the exported files must be the same bytes. Differences are written
# to BUILD_DIR/tests/e2e-session/. MOLTIVAN_PRESENTER is passed on to the program, and
# E2E_SCREEN (800x600 unless set) is the size of the X screen, which sets the window's factor.
# Labels: window terminal
set -u
. "${BASH_SOURCE%/*}/lib/skip.sh"
. "${BASH_SOURCE%/*}/lib/xvfb.sh"
build=$1
for tool in Xvfb xdotool xwininfo tmux import identify convert; do
  command -v "$tool" > /dev/null || skip_unless_ci "$tool is not installed"
done
archive="$build/demo/MOLTIVAN.DAT"
[ -f "$archive" ] || skip_unless_ci "no demo archive at $archive"
[ -x "$build/tests/png-compare" ] || { echo "FAIL: no $build/tests/png-compare"; exit 1; }

screen=${E2E_SCREEN:-800x600}
out="$build/tests/e2e-session${MOLTIVAN_PRESENTER:+-$MOLTIVAN_PRESENTER}-$screen"
rm -rf "$out"
mkdir -p "$out"
begin_window_test
sock="moltivan-e2e-$$"
end_session_test() {
  tmux -L "$sock" kill-server 2> /dev/null
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$sock"
  sleep 0.2
  end_window_test
}
trap end_session_test EXIT
stage="start"
fail() {
  echo "FAIL: stage $stage: $*"
  echo "  (files for a person to look at are in $out)"
  exit 1
}

# The session (tests/e2e_session.txt): a stage name, where its keys go, and the keys.
mapfile -t steps < <(grep -v -e "^#" -e "^$" "${BASH_SOURCE%/*}/../e2e_session.txt")

# The headless script of the same session. The setup's closing message stands only for its 2 s
# pause, the intro runs until a key ends it, and the end picture only for its 3 s.
{
  for step in "${steps[@]}"; do
    read -r name _ keys <<< "$step"
    [ "$name" = browser ] && echo "wait 3"
    for key in $keys; do
      case "$key" in
        click:*) key=${key#click:}; echo "click ${key%,*} ${key#*,}" ;;
        *) echo "key $key" ;;
      esac
    done
    case "$name" in
      device_message) echo "wait 2" ;;
      end_picture) echo "wait 2.5" ;;
      *) echo "idle" ;;
    esac
    echo "snap $name"
  done
} > "$work/script"
mkdir -p "$work/headless/dir" "$work/headless/out" "$work/sdl"
cp "$archive" "$work/headless/dir/"
cp "$archive" "$work/sdl/"
"$build/moltivan-headless" --dir "$work/headless/dir" --out "$work/headless/out" --script "$work/script" -- s \
  > "$work/headless/stdout.txt" || fail "moltivan-headless failed"
grep -q "end program" "$work/headless/out/report.txt" ||
  fail "the headless run did not end: $(tail -1 "$work/headless/out/report.txt")"
expected="$work/headless/out"

start_xvfb "${screen}x24"
# The system pointer stays off the window, so the program's pointer is where the program put it.
xdotool mousemove $((${screen%x*} - 1)) $((${screen#*x} - 1))

# An 80 x 25 terminal with no status line; the pane stays open with what the program left on it.
started_s=$(date +%s)
printf 'set -g status off\n' > "$work/tmux.conf"
tmux -L "$sock" -f "$work/tmux.conf" new-session -d -x 80 -y 25 -s t \
  "cd $work/sdl && env -i PATH=$PATH HOME=$work ASAN_OPTIONS=${ASAN_OPTIONS:-} UBSAN_OPTIONS=${UBSAN_OPTIONS:-} TERM=xterm-256color LANG=C.UTF-8 DISPLAY=$DISPLAY MOLTIVAN_PRESENTER=${MOLTIVAN_PRESENTER:-} $build/moltivan s; echo \$? > $work/rc; exec sleep 3600"
pane() { tmux -L "$sock" capture-pane -t t -p "$@"; }

# The highlighted chooser row (1-based) in the terminal and in the headless console picture.
pane_highlight() { pane -e | grep -n -E $'\e\\[([0-9]+;)*44m' | head -1 | cut -d: -f1; }
png_highlight() {
  local row
  for row in $(seq 5 16); do
    [ "$(convert "$1" -format '%[fx:p{12,'$(((row - 1) * 16 + 8))'}.b>0.3]' info:)" = 1 ] && { echo "$row"; return; }
  done
}

compare_terminal() { # name
  local want="$expected/$1.txt" got="$work/pane.txt"
  [ -f "$want" ] || fail "no headless console snapshot $1.txt"
  sed 's/ *$//' "$want" > "$work/want.txt"
  # On a chooser the text alone does not show the choice: the highlighted row must agree too.
  local highlight=""
  grep -q "auswählen\.\.\.$" "$work/want.txt" && highlight=$(png_highlight "$expected/$1.png")
  for _ in $(seq 300); do
    pane | sed 's/ *$//' > "$got"
    if cmp -s "$work/want.txt" "$got"; then
      [ -z "$highlight" ] && return 0
      [ "$(pane_highlight)" = "$highlight" ] && return 0
    fi
    sleep 0.1
  done
  cp "$got" "$out/$1-terminal.txt"
  cp "$work/want.txt" "$out/$1-headless.txt"
  diff -u "$out/$1-headless.txt" "$out/$1-terminal.txt" | sed 's/^/  | /'
  [ -z "$highlight" ] || [ "$(pane_highlight)" = "$highlight" ] ||
    echo "  highlighted row: terminal $(pane_highlight), headless $highlight"
  fail "the terminal differs from the headless console after 30 s"
}

shoot() { # file
  import -window "$window" "$1" 2> /dev/null || return 1
  local size
  size=$(identify -format %wx%h "$1")
  # A window at a whole factor above 1 is sampled back to the program's pixels.
  [ "$size" = 640x480 ] || convert "$1" -sample 640x480! "$1"
}

compare_window() { # name
  local want="$expected/$1.png" previous="$work/previous.png" shot="$work/shot.png" settled=""
  [ -f "$want" ] || fail "no headless snapshot $1.png"
  rm -f "$previous"
  for _ in $(seq 150); do
    kill -0 "$xvfb" 2> /dev/null || fail "Xvfb ended"
    if shoot "$shot"; then
      # The screen has settled when two screenshots in a row are equal.
      if [ -f "$previous" ] && "$build/tests/png-compare" "$previous" "$shot" 2> /dev/null; then
        settled=yes
        "$build/tests/png-compare" "$want" "$shot" 2> /dev/null && return 0
        cp "$shot" "$out/$1-window.png"
      fi
      mv "$shot" "$previous"
    fi
    sleep 0.1
  done
  cp "$want" "$out/$1-headless.png"
  [ -n "$settled" ] || { cp "$previous" "$out/$1-window.png" 2> /dev/null; fail "the window never settled"; }
  compare -metric AE "$out/$1-headless.png" "$out/$1-window.png" "$out/$1-diff.png" > /dev/null 2>&1
  fail "the window differs from the headless snapshot: $("$build/tests/png-compare" "$want" "$out/$1-window.png" 2>&1)" \
    "(see $1-window.png, $1-headless.png, $1-diff.png)"
}

window="" width=640
find_window() {
  for _ in $(seq 300); do
    window=$(xdotool search --name '^moltivan$' 2> /dev/null | head -1)
    [ -n "$window" ] && break
    [ -f "$work/rc" ] && fail "moltivan ended with status $(cat "$work/rc") before its window opened"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window within 30 s"
  # Keys go to the focused window; focus only takes on a mapped window.
  for _ in $(seq 100); do
    if xwininfo -id "$window" 2> /dev/null | grep -q IsViewable; then
      xdotool windowfocus "$window" 2> /dev/null
      [ "$(xdotool getwindowfocus 2> /dev/null)" = "$window" ] && break
    fi
    sleep 0.1
  done
  [ "$(xdotool getwindowfocus 2> /dev/null)" = "$window" ] || fail "the window does not take the keyboard focus"
  width=$(xwininfo -id "$window" 2> /dev/null | awk '/Width:/ { print $2 }')
  echo "window $window, $width pixels wide"
}

window_click() { # X,Y in the program's pixels
  local x=${1%,*} y=${1#*,}
  xdotool mousemove --window "$window" $(((2 * x + 1) * width / 1280)) $(((2 * y + 1) * width / 1280)) click 1
}

terminal_key() {
  case "$1" in Esc) echo Escape ;; *) echo "$1" ;; esac
}
window_key() {
  case "$1" in
    Enter) echo Return ;; Esc) echo Escape ;; Space) echo space ;; PgDn) echo Next ;; PgUp) echo Prior ;;
    *) echo "$1" ;;
  esac
}

for step in "${steps[@]}"; do
  read -r name where keys <<< "$step"
  stage=$name
  [ -f "$work/rc" ] && fail "moltivan ended early with status $(cat "$work/rc")"
  if [ "$where" = terminal ]; then
    for key in $keys; do tmux -L "$sock" send-keys -t t "$(terminal_key "$key")"; done
    compare_terminal "$name"
  else
    [ -n "$window" ] || { find_window; sleep 1; }
    for key in $keys; do
      case "$key" in
        click:*) window_click "${key#click:}" ;;
        *) xdotool key --delay 50 "$(window_key "$key")" ;;
      esac
    done
    compare_window "$name"
  fi
  echo "ok: $name"
done

stage="time-spent message"
for _ in $(seq 300); do [ -f "$work/rc" ] && break; sleep 0.1; done
[ -f "$work/rc" ] || fail "moltivan did not end within 30 s of the last Esc"
[ "$(cat "$work/rc")" = 0 ] || fail "exit status $(cat "$work/rc")"
minutes=$(($(date +%s) / 60 - started_s / 60))
# After a switch back to text the terminal console starts a fresh console on the line below what
# the terminal shows, so the headless console's rows stand at the bottom of what the pane shows.
trim_end() { sed 's/ *$//' "$1" | awk 'NF { last = NR } { line[NR] = $0 } END { for (i = 1; i <= last; i++) print line[i] }'; }
trim_end "$expected/final.txt" > "$work/want.txt"
pane > "$work/pane.txt"
trim_end "$work/pane.txt" | tail -n "$(wc -l < "$work/want.txt")" > "$work/got.txt"
# A slow run (a sanitizer build) can span more clock minutes than the headless one: then the
# message names the minutes the window run really took.
spent_message() { # minutes
  if [ "$1" -lt 2 ]; then echo "Der hat's aber eilig..."; else echo "Danke, dass Sie uns $1 Minuten Ihrer Zeit gewidmet haben..."; fi
}
if [ "$minutes" -ge 2 ] && [ "$(tail -1 "$work/want.txt")" = "Der hat's aber eilig..." ]; then
  last=$(tail -1 "$work/got.txt")
  for m in $((minutes - 1)) "$minutes"; do
    [ "$last" = "$(spent_message "$m")" ] && { sed '$d' "$work/want.txt" > "$work/want2.txt"; echo "$last" >> "$work/want2.txt"; mv "$work/want2.txt" "$work/want.txt"; }
  done
  echo "note: the window run spanned $minutes clock minutes"
fi
if ! cmp -s "$work/want.txt" "$work/got.txt"; then
  cp "$work/pane.txt" "$out/final-terminal.txt"
  cp "$expected/final.txt" "$out/final-headless.txt"
  diff -u "$work/want.txt" "$work/got.txt" | sed 's/^/  | /'
  fail "the terminal does not end with the headless console's last screen"
fi
echo "ok: $stage"

stage="exported files"
for file in KUGELN.PCX RASEN.TXT; do
  [ -f "$work/sdl/$file" ] || fail "the window run wrote no $file"
  cmp "$work/headless/dir/$file" "$work/sdl/$file" ||
    { cp "$work/sdl/$file" "$out/$file-window"; cp "$work/headless/dir/$file" "$out/$file-headless"; fail "$file differs"; }
done
echo "ok: $stage"
echo "the whole session matches"
