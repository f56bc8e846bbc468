#!/usr/bin/env bash
# The real window (Xvfb) under conditions that used to lose something:
# - the desktop pointer stays where the user left it, over or outside the window, when it opens;
# - closing the window ends the run with the time-spent message in the terminal and status 0;
# - under a file-size limit of 20 KB the graphics start and an export of a picture fails as an
#   export should (nothing is left in the folder, not even a temporary file), and Esc ends with 0;
# - SIGTERM during an export ends the run with 143 and leaves no temporary file.
# Each run's exit status, standard error and folder are checked.
# Labels: window
set -u
. "${BASH_SOURCE%/*}/lib/skip.sh"
. "${BASH_SOURCE%/*}/lib/xvfb.sh"
build=$(cd "$1" && pwd)
source=$(cd "${2:-${BASH_SOURCE%/*}/../..}" && pwd)
python=/usr/bin/python3
for tool in Xvfb xdotool; do command -v "$tool" > /dev/null || skip_unless_ci "$tool is not installed"; done
"$python" -c 'import Xlib' 2> /dev/null || skip_unless_ci "python3-xlib is not installed"
archive="$build/demo/MOLTIVAN.DAT"
[ -f "$archive" ] || skip_unless_ci "no demo archive at $archive"

begin_window_test
fail() { echo "FAIL: $*"; exit 1; }
wrap=()

start_xvfb 1280x1024x24 -noreset
# The console stays in the terminal: these runs have no terminal, and are about the graphics.
export MOLTIVAN_CONSOLE=terminal
export LANG=C.UTF-8
mkfifo "$work/keys"
sleep 600 > "$work/keys" &
feeder=$!

start() { # DIR [ULIMIT_KB]: moltivan q in DIR with a copy of the demo archive; waits for its window
  rm -rf "$1" && mkdir -p "$1" && cp "$archive" "$1/"
  (cd "$1" && ulimit -f "${2:-unlimited}" && exec ${wrap[@]+"${wrap[@]}"} "$build/moltivan" q < "$work/keys" > out.txt 2> err.txt) &
  pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name '^moltivan$' 2> /dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "$1: no window: $(cat "$1/err.txt")"
  sleep 2
}
finish() { # DIR STATUS: waits for the end; checks the status and that stderr is empty
  for _ in $(seq 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2> /dev/null && fail "$1: the run did not end"
  wait "$pid"
  local status=$?
  pid=""
  [ "$status" -eq "$2" ] || fail "$1: exit status $status, not $2 ($(cat "$1/err.txt"))"
  [ -s "$1/err.txt" ] && fail "$1: stderr: $(cat "$1/err.txt")"
  return 0
}

pointer() { # [X Y]: moves the desktop pointer there; prints where it is
  "$python" -c '
import sys
from Xlib import display
d = display.Display()
root = d.screen().root
if len(sys.argv) > 2: root.warp_pointer(int(sys.argv[1]), int(sys.argv[2])); d.sync()
p = root.query_pointer()
print(p.root_x, p.root_y)' "$@"
}

# The pointer where the window opens stays there until the user works in the window.
pointer 700 600 > /dev/null
start "$work/inside"
location=$(pointer)
[ "$location" = "700 600" ] || fail "the desktop pointer over the new window was moved to $location"
xdotool key Escape
finish "$work/inside" 0

# The pointer outside the window stays there; closing the window thanks the user all the same.
pointer 1270 1010 > /dev/null
start "$work/close"
location=$(pointer)
[ "$location" = "1270 1010" ] || fail "the desktop pointer was moved to $location"
"$python" - "$window" << 'PY'
import sys
from Xlib import X, display, protocol
d = display.Display()
w = d.create_resource_object("window", int(sys.argv[1]))
atom = d.intern_atom("WM_PROTOCOLS")
event = protocol.event.ClientMessage(window=w, client_type=atom,
                                     data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
w.send_event(event)
d.flush()
PY
finish "$work/close" 0
[ "$(tail -1 "$work/close/out.txt")" = "Der hat's aber eilig..." ] || fail "closing the window: $(cat "$work/close/out.txt")"

# Under a file-size limit: the graphics start (the sound library's shared memory is bigger than the
# limit), and exporting Testbild, the last entry of "Grafik und Kunst", fails and leaves nothing.
start "$work/limit" 20
kill -0 "$pid" 2> /dev/null || fail "the file-size limit ended the run at the graphics start: $(cat "$work/limit/err.txt")"
xdotool mousemove --window "$window" 320 240
for key in Down Down Down Down Down Return Down Down Down Down F2; do xdotool key "$key"; sleep 0.3; done
sleep 1
kill -0 "$pid" 2> /dev/null || fail "the export under the file-size limit ended the run"
xdotool key Escape
finish "$work/limit" 0
left=$(find "$work/limit" -mindepth 1 -maxdepth 1 ! -name MOLTIVAN.DAT ! -name out.txt ! -name err.txt -printf '%f\n')
[ -z "$left" ] || fail "the failed export left: $left"

# SIGTERM while an export is being written (held in its fsync): the export is finished or removed,
# never left half done, and the run ends with 143.
if command -v strace > /dev/null; then
  wrap=(strace -f -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=2000000)
  start "$work/term"
  xdotool key s
  part=""
  for _ in $(seq 100); do
    part=$(find "$work/term" -maxdepth 1 -name '*.part' -printf '%f\n')
    [ -n "$part" ] && break
    sleep 0.1
  done
  [ -n "$part" ] || fail "SIGTERM: the export never started"
  program=${part##*.LIESMICH.TXT.}
  kill -TERM "${program%%-*}"
  finish "$work/term" 143
  wrap=()
  left=$(find "$work/term" -mindepth 1 -maxdepth 1 ! -name MOLTIVAN.DAT ! -name out.txt ! -name err.txt ! -name LIESMICH.TXT -printf '%f\n')
  [ -z "$left" ] || fail "SIGTERM during the export left: $left"
  if [ -f "$work/term/LIESMICH.TXT" ]; then
    cmp -s "$work/term/LIESMICH.TXT" "$source/tests/scenarios/export_browser/expected/files/LIESMICH.TXT" ||
      fail "SIGTERM during the export left a LIESMICH.TXT that differs from a whole export"
  fi
fi
echo ok
