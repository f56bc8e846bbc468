#!/usr/bin/env bash
# moltivan's text console in a terminal (a pseudo-terminal that answers like xterm, tests/shell/
# on_terminal.py) and without one. Each run checks the exit status, standard error and that the
# terminal's settings (what `stty -g` shows) and line wrap came back:
# - the help page in colour, in the locale's character set (UTF-8, Latin-1, ASCII stand-ins);
# - the setup's monitor flicker and white flash through the terminal's background colour, raw keys;
# - every ending signal (128 + n), every crash signal (the terminal first), SIGXFSZ ignored;
# - raw keys also with TERM=dumb and with standard output a pipe; Esc then Enter leaves the setup;
# - a 40 x 10 terminal: the top left of the console, one line on stderr, redrawn after a resize;
# - standard input at its end or closed, and no display: one line on stderr, exit status 1;
# - no archive, a folder or an empty file in its place: the message and exit status 1.
# Labels: window terminal
set -u
. "${BASH_SOURCE%/*}/lib/skip.sh"
. "${BASH_SOURCE%/*}/lib/xvfb.sh"
build=$(cd "$1" && pwd)
python=/usr/bin/python3
[ -x "$python" ] || skip_unless_ci "python3 is not installed"
"$python" -c 'import pyte' 2> /dev/null || skip_unless_ci "python3-pyte is not installed"
command -v Xvfb > /dev/null || skip_unless_ci "Xvfb is not installed"
begin_window_test
fail() { echo "FAIL: $*"; exit 1; }
touch "$work/MOLTIVAN.DAT" # the help page and the setup never read it
here=$(cd "$(dirname "$0")" && pwd)

# The setup is only offered where the window could open afterwards.
start_xvfb 1024x768x24
export TERM=xterm LANG=C.UTF-8 LC_ALL=
# Also the runs whose input or output is not a terminal keep the console here.
export MOLTIVAN_CONSOLE=terminal

run() { # NAME SIZE STEPS PROGRAM ARGS...: prints status, settings and wrap; output in $work/NAME
  local name=$1 size=$2 steps=$3
  shift 3
  (cd "$work" && printf '%b' "$steps" | "$python" "$here/on_terminal.py" "$work/$name" "$size" "$@") > "$work/$name.result"
}
expect() { # NAME STATUS STDERR-PATTERN (empty: nothing on stderr)
  local want=$'status '$2$'\nsettings same\nwrap on'
  [ "$(cat "$work/$1.result")" = "$want" ] || fail "$1: $(cat "$work/$1.result") (stderr: $(cat "$work/$1.err"))"
  if [ -z "$3" ]; then
    [ -s "$work/$1.err" ] && fail "$1: stderr: $(cat "$work/$1.err")"
  else
    [ "$(wc -l < "$work/$1.err")" -eq 1 ] && grep -q -- "$3" "$work/$1.err" || fail "$1: stderr: $(cat "$work/$1.err")"
  fi
}

long=()
# The long runs go through the whole system check (about 13 s) and run side by side.
# The setup: the flicker and the white flash set the background colour and it comes back at the end;
# any key leaves the crash screen, Down moves, Esc alone ends the setup.
run setup 25x80 'wait Taste, um fortzusetzen\nsend \\x1b[B\nwait 1 - Keine Soundkarte\nsend \\x1b[B\nwait \\x1b[0;97;44m  2 - PC Speaker\nsend \\x1b\nwait unvollst' \
  "$build/moltivan" s &
long+=($!)
# A 40 x 10 terminal shows the console's top left; after a resize to 30 x 100 all of it.
run small 10x40 'wait Unberechtigter\nsend x\nwait 1 - Keine\nscreen chooser\nresize 30x100\nsleep 0.5\nscreen resized\nsend \\x1b\nwait unvollst' \
  "$build/moltivan" s &
long+=($!)
# TERM=dumb: plain text, but keys still come one by one, without Enter.
run dumb 25x80 'wait Prozessoren\nsend x\nwait Keine Soundkarte\nsend \\x1b\nwait unvollst' env TERM=dumb "$build/moltivan" s &
long+=($!)
# Standard output a pipe: Esc, then Enter a moment later, leaves the chooser.
run piped-out 25x80 'wait Prozessoren\nsend x\nwait Keine Soundkarte\nsend \\x1b\nsend \\r\nwait unvollst' \
  bash -c 'set -o pipefail; "$0" s | cat' "$build/moltivan" &
long+=($!)
# Standard input at its end, and closed: the console's wait ends as Esc would end it.
(cd "$work" && timeout 60 "$build/moltivan" s < /dev/null > eof.out 2> eof.err; echo $? > eof.status) &
long+=($!)
(cd "$work" && timeout 60 "$build/moltivan" s <&- > closed.out 2> closed.err; echo $? > closed.status) &
long+=($!)

# The help page: the bar in bright white on grey, the rest grey on black, set explicitly, the text in
# the locale's character set.
run help 25x80 "" "$build/moltivan" '?'
expect help 0 ""
grep -aq $'\e\[0;97;47m molti.van.Releases' "$work/help" || fail "help page: the bar is not bright white on grey"
grep -aq $'\e\[0;37;40m' "$work/help" || fail "help page: grey on black is left to the terminal's colours"
grep -aq 'Setup für Ton' "$work/help" || fail "help page: no UTF-8 ü"
run help-latin1 25x80 "" env LANG=de_DE.ISO-8859-1 "$build/moltivan" '?'
expect help-latin1 0 ""
grep -aq $'Setup f\xfcr Ton' "$work/help-latin1" || fail "help page in Latin-1: no ü as one byte"
run help-ascii 25x80 "screen page" env LANG=C "$build/moltivan" '?'
expect help-ascii 0 ""
LC_ALL=C grep -aq $'[\x80-\xff]' "$work/help-ascii" && fail "help page in ASCII: bytes beyond ASCII"
grep -q '^   S         -  Startet das Setup fuer Ton und Grafikeinstellungen$' "$work/help-ascii.page" ||
  fail "help page in ASCII: $(cat "$work/help-ascii.page")"

# Signals during the system check. Ending signals: exit status 128 + n. Crash signals: the terminal
# is given back before the signal's own end. SIGXFSZ is ignored (Ctrl+C ends that run).
signals=(HUP:129 INT:130 QUIT:131 TERM:143 SEGV:-11 BUS:-7 FPE:-8 ABRT:-6 XCPU:-24 XFSZ:130)
for case in "${signals[@]}"; do
  sig=${case%%:*} want=${case#*:}
  steps="wait Prozessoren\nsignal $sig"
  [ "$sig" = XFSZ ] && steps="$steps\nsleep 0.5\nsend \\x03"
  run "signal-$sig" 25x80 "$steps" "$build/moltivan" s &
done
wait_for() { for _ in $(seq 600); do [ -s "$work/$1" ] && return; sleep 0.1; done; fail "$1 never came"; }
for case in "${signals[@]}"; do
  sig=${case%%:*} want=${case#*:}
  wait_for "signal-$sig.result"
  sleep 0.2
  expect "signal-$sig" "$want" ""
done
(run ctrl-c 25x80 'wait Prozessoren\nsend \\x03' "$build/moltivan" s)
expect ctrl-c 130 ""

# No display: said at once, before any of the setup.
start=$(date +%s%N)
(cd "$work" && DISPLAY=:9999 timeout 60 "$build/moltivan" s < /dev/null > nodisplay.out 2> nodisplay.err)
status=$?
[ "$status" -eq 1 ] || fail "no display: exit status $status"
[ $(( ($(date +%s%N) - start) / 1000000 )) -lt 5000 ] || fail "no display: not said at once"
[ -s "$work/nodisplay.out" ] && fail "no display: the setup started: $(cat "$work/nodisplay.out")"
[ "$(wc -l < "$work/nodisplay.err")" -eq 1 ] && grep -q "cannot open the window" "$work/nodisplay.err" ||
  fail "no display: stderr: $(cat "$work/nodisplay.err")"

# Exit statuses of the archive tests: status | what MOLTIVAN.DAT is | tail | the last line printed.
archive_cases=(
  "1|none|q|Die Datendatei fehlt oder befindet sich nicht im aktuellen Verzeichnis!"
  "1|folder|q|Die Datendatei fehlt oder befindet sich nicht im aktuellen Verzeichnis!"
  "1|empty|q|Datendatei unvollständig: SCHRIFT.FNT fehlt!"
  "0|empty|?|   ? oder H  -  Diese Hilfe anzeigen"
)
for c in "${archive_cases[@]}"; do
  IFS='|' read -r want kind tail line <<< "$c"
  dir=$work/archive-$kind && rm -rf "$dir" && mkdir -p "$dir"
  case "$kind" in folder) mkdir "$dir/MOLTIVAN.DAT" ;; empty) touch "$dir/MOLTIVAN.DAT" ;; esac
  (cd "$dir" && timeout 60 "$build/moltivan" "$tail" < /dev/null > out 2> err)
  status=$?
  [ "$status" -eq "$want" ] || fail "MOLTIVAN.DAT $kind, tail $tail: exit status $status, not $want"
  [ "$(tail -1 "$dir/out")" = "$line" ] || fail "MOLTIVAN.DAT $kind, tail $tail: $(tail -2 "$dir/out")"
  # Without an archive one line on stderr points to the demo; otherwise stderr stays empty.
  if [ "$want$kind" = 1none ] || [ "$want$kind" = 1folder ]; then
    [ "$(wc -l < "$dir/err")" -eq 1 ] && grep -q 'moltivan-demo runs the demo archive (/.*/MOLTIVAN.DAT)$' "$dir/err" ||
      fail "MOLTIVAN.DAT $kind: no hint to the demo: $(cat "$dir/err")"
  elif [ -s "$dir/err" ]; then
    fail "MOLTIVAN.DAT $kind, tail $tail: stderr: $(cat "$dir/err")"
  fi
done

# Standard output not a terminal: plain text, no control sequences.
(cd "$work" && "$build/moltivan" '?' > plain < /dev/null) || fail "plain help page: exit status $?"
grep -aq $'\e' "$work/plain" && fail "plain help page has control sequences"
[ "$(sed -n 2p "$work/plain")" = " molti.van.Releases$(printf '%61s' '')" ] || fail "plain help page: $(cat "$work/plain")"
# Keys from standard input: the setup reads them from a pipe.
(cd "$work" && printf 'x\033' | timeout 60 "$build/moltivan" s > piped 2> piped.err) || fail "piped setup: exit status $?"
tail -1 "$work/piped" | grep -q "^Setup unvollständig\.\.\.$" || fail "piped setup: $(tail -3 "$work/piped")"
[ -s "$work/piped.err" ] && fail "piped setup: stderr: $(cat "$work/piped.err")"

wait "${long[@]}"
expect setup 0 ""
grep -aq $'\e\]4;0;rgb:7d/7d/7d' "$work/setup" || fail "setup: the flicker's grey never set colour 0"
grep -aq $'\e\]4;0;rgb:ff/ff/ff' "$work/setup" || fail "setup: the white flash never set colour 0"
tail -c 200 "$work/setup" | grep -aq $'\e\]4;0;rgb:1111/2222/3333' || fail "setup: colour 0 did not come back"

expect small 0 "needs 80 x 25"
want_chooser=" molti.van.Setup$(printf '%24s' '')
$(printf '%40s' '')
 Soundkarte auswählen...
$(printf '%40s' '')
   1 - Keine Soundkarte
   2 - PC Speaker
   3 - Adlib
   4 - Pro Audio Spectrum
   5 - Windows Sound System
   6 - Sound Blaster"
[ "$(sed 's/ *$//' "$work/small.chooser")" = "$(sed 's/ *$//' <<< "$want_chooser")" ] ||
  fail "40 x 10: the chooser's top left is not shown: $(cat "$work/small.chooser")"
grep -q '^   12 - TerraTec EWS 64XL oder XXL$' "$work/small.resized" && head -1 "$work/small.resized" | grep -q '^ molti.van.Setup' ||
  fail "after the resize: $(cat "$work/small.resized")"

expect dumb 0 ""
grep -aq $'\e\[' "$work/dumb" && fail "TERM=dumb: cursor or colour sequences in the output"
expect piped-out 0 ""
tail -c 100 "$work/piped-out" | grep -aq "Setup unvollständig" || fail "standard output a pipe: Esc did not end the setup"

for name in eof closed; do
  [ "$(cat "$work/$name.status")" = 1 ] || fail "$name input: exit status $(cat "$work/$name.status")"
  tail -1 "$work/$name.out" | grep -q "^Setup unvollständig\.\.\.$" || fail "$name input: $(tail -2 "$work/$name.out")"
  [ "$(cat "$work/$name.err")" = "moltivan: standard input ended; leaving as with Esc" ] || fail "$name input: stderr: $(cat "$work/$name.err")"
done
echo ok
