#!/usr/bin/env bash
# The console in a terminal with a light default background (tmux's window-style bg=white): the
# setup's chooser, read back with its colours (capture-pane -e), has every one of its 80 x 25 cells'
# backgrounds set, in the 16 ANSI colours and, where COLORTERM says so, in 24-bit colours from the
# colour registers; after the end, the lines below the console have the terminal's own colours again.
# Labels: window terminal
set -u
. "${BASH_SOURCE%/*}/lib/skip.sh"
. "${BASH_SOURCE%/*}/lib/xvfb.sh"
build=$(cd "$1" && pwd)
for tool in tmux Xvfb; do command -v "$tool" > /dev/null || skip_unless_ci "$tool is not installed"; done
archive="$build/demo/MOLTIVAN.DAT"
[ -f "$archive" ] || skip_unless_ci "no demo archive at $archive"
begin_window_test
sock="moltivan-palette-$$"
end_palette_test() {
  for m in ansi truecolor; do tmux -L "$sock-$m" kill-server 2> /dev/null; done
  end_window_test
}
trap end_palette_test EXIT
# The setup needs a display to go on to, though its console is in the terminal.
start_xvfb 800x600x24
fail() { echo "FAIL: $*"; exit 1; }
cp "$archive" "$work/"

# Every cell of the 25 lines captured has its background set; prints the chooser's highlighted row.
check_cells() { # FILE
  /usr/bin/python3 - "$1" << 'PY'
import re, sys
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")[:25]
unset = 80 * (25 - len(lines))
bg = None  # tmux carries the colours from one line to the next
for n, line in enumerate(lines, 1):
    cells = 0
    for part in re.split(r"(\x1b\[[0-9;]*m)", line):
        if not part.startswith("\x1b["):
            unset += len(part) if bg is None else 0
            cells += len(part)
            continue
        codes = [int(c) if c else 0 for c in part[2:-1].split(";")]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c in (0, 49): bg = None
            elif 40 <= c <= 47 or 100 <= c <= 107: bg = c
            elif c in (38, 48):
                if c == 48: bg = codes[i:i + 5]
                i += 4 if codes[i + 1] == 2 else 2
            i += 1
    unset += max(0, 80 - cells)
    if n == 5: print(repr(line[:60]))
print("unset", unset)
PY
}

for colours in ansi truecolor; do
  extra=""
  [ "$colours" = truecolor ] && extra="COLORTERM=truecolor"
  tmux -L "$sock-$colours" -f /dev/null new-session -d -x 80 -y 25 -s t \
    "cd $work && env -i PATH=$PATH HOME=$work TERM=tmux-256color LANG=C.UTF-8 DISPLAY=$DISPLAY MOLTIVAN_CONSOLE=terminal $extra $build/moltivan s; sleep 600"
  tmux -L "$sock-$colours" set-option -g window-style 'bg=white' > /dev/null
  tmux -L "$sock-$colours" set-option -g default-terminal tmux-256color > /dev/null
  screen() { tmux -L "$sock-$colours" capture-pane -p -t t 2> /dev/null || fail "$colours: tmux went away"; }
  for _ in $(seq 300); do screen | grep -q 'Taste, um fortzusetzen' && break; sleep 0.1; done
  tmux -L "$sock-$colours" send-keys -t t x
  for _ in $(seq 100); do screen | grep -q 'TerraTec' && break; sleep 0.1; done
  sleep 0.3
  tmux -L "$sock-$colours" capture-pane -e -N -p -t t > "$work/$colours.txt"
  result=$(check_cells "$work/$colours.txt")
  [ "$(tail -1 <<< "$result")" = "unset 0" ] || fail "$colours: cells without a background: $result"
  case $colours in
    ansi) grep -q $'\e\[97;44m  1 - Keine Soundkarte\|44m  1 - Keine' <<< "$result$(cat "$work/$colours.txt")" ||
      fail "ansi: the highlight is not bright white on blue: $(head -1 <<< "$result")" ;;
    truecolor) grep -q '48;2;0;0;170' "$work/$colours.txt" || fail "truecolor: no 24-bit blue: $(head -1 <<< "$result")" ;;
  esac
  # Esc ends the setup; the terminal's own colours are back below the console.
  tmux -L "$sock-$colours" send-keys -t t Escape
  for _ in $(seq 100); do screen | grep -q 'unvollst' && break; sleep 0.1; done
  sleep 0.3
  tmux -L "$sock-$colours" capture-pane -e -N -p -t t > "$work/$colours-end.txt"
  sed -n '3,25p' "$work/$colours-end.txt" | grep -q $'\e\[[0-9;]*4[0-7]m\|48;2' && fail "$colours: lines below the end keep the console's colours: $(cat -v "$work/$colours-end.txt" | head -5)"
done
echo ok
