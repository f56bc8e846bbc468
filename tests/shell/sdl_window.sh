#!/usr/bin/env bash
# moltivan on a real X server (Xvfb) in a real terminal (tmux): the window opens and shows the
# picture, PrintScreen writes it, and the terminal is as it was before the run however the run ends
# (keys, the window closed, the X connection lost, Ctrl+C, no display at all). The setup screens run
# in the terminal with raw-mode keys. Prints the CPU use of the idle window.
# Labels: window terminal
set -u
. "${BASH_SOURCE%/*}/lib/skip.sh"
. "${BASH_SOURCE%/*}/lib/xvfb.sh"
build=$1
for tool in Xvfb xdotool xwininfo tmux import identify python3; do
  command -v "$tool" > /dev/null || skip_unless_ci "$tool is not installed"
done
archive="$build/demo/MOLTIVAN.DAT"
[ -f "$archive" ] || skip_unless_ci "no demo archive at $archive"

begin_window_test
shots="$build/tests/sdl-window" # the screenshots, for a person to look at
mkdir -p "$shots"
sock="moltivan-sdl-$$"
end_tmux_test() {
  tmux -L "$sock" kill-server 2> /dev/null
  sleep 0.3
  end_window_test
}
trap end_tmux_test EXIT
pane() { tmux -L "$sock" capture-pane -t t -p; }
stage=""
fail() {
  echo "FAIL: $stage: $*"
  pane | sed -e '/^$/d' -e 's/^/  | /'
  exit 1
}

start_xvfb 1600x1200x24

# Sends WM_DELETE_WINDOW, as a window manager does when the user closes the window.
cat > "$work/close.py" << 'PY'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
e = XEvent()
e.xclient.type, e.xclient.window, e.xclient.format = 33, int(sys.argv[1]), 32
e.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, int(sys.argv[1]), 0, 0, ctypes.byref(e))
x.XCloseDisplay(d)
PY

mkdir -p "$work/dir"
cp "$archive" "$work/dir/MOLTIVAN.DAT"
tmux -L "$sock" -f /dev/null new-session -d -x 100 -y 30 -s t "env -i PATH=$PATH HOME=$work ASAN_OPTIONS=${ASAN_OPTIONS:-} UBSAN_OPTIONS=${UBSAN_OPTIONS:-} TERM=xterm-256color LANG=C.UTF-8 DISPLAY=$DISPLAY bash --norc --noprofile"
tmux -L "$sock" send-keys -t t "PS1='$ '; cd $work/dir" Enter

# Starts moltivan with a tail in the pane, recording the terminal settings before and after.
start() {
  rm -f "$work/rc" "$work/before" "$work/after"
  tmux -L "$sock" send-keys -t t "clear; stty -g > $work/before; $* ; echo \$? > $work/rc.tmp; stty -g > $work/after; mv $work/rc.tmp $work/rc" Enter
}
wait_end() { # seconds
  for _ in $(seq $(($1 * 10))); do [ -f "$work/rc" ] && return 0; sleep 0.1; done
  fail "moltivan did not end within $1 s"
}
wait_window() {
  for _ in $(seq 200); do
    window=$(xdotool search --name '^moltivan$' 2> /dev/null | head -1)
    [ -n "$window" ] && return 0
    sleep 0.1
  done
  fail "no window"
}
# Starts the program and waits for its window. A loaded machine can refuse the X connection for a
# moment; the program then ends at once with its message, and the start is tried once more.
start_window() {
  start "$@"
  for _ in $(seq 200); do
    window=$(xdotool search --name '^moltivan$' 2> /dev/null | head -1)
    [ -n "$window" ] && return 0
    if [ -f "$work/rc" ] && pane | grep -q "cannot open the window"; then
      echo "note: $stage: the window could not be opened once; starting again"
      sleep 1
      start "$@"
      wait_window
      return 0
    fi
    sleep 0.1
  done
  fail "no window"
}
wait_pane() { # text seconds
  for _ in $(seq $(($2 * 10))); do pane | grep -qF "$1" && return 0; sleep 0.1; done
  fail "the terminal does not show \"$1\""
}
check_terminal() {
  cmp -s "$work/before" "$work/after" || fail "the terminal settings changed: $(cat "$work/before") -> $(cat "$work/after")"
  xdotool search --name '^moltivan$' > /dev/null 2>&1 && fail "the window is still there"
  return 0
}
cpu_percent() { # pid seconds
  local hz a b
  hz=$(getconf CLK_TCK)
  a=$(awk '{print $14 + $15}' "/proc/$1/stat")
  sleep "$2"
  b=$(awk '{print $14 + $15}' "/proc/$1/stat")
  echo $(((b - a) * 1000 / (hz * $2))) | sed 's/.$/.&/'
}

# 1. The window opens at a whole factor, shows the intro, writes PrintScreen; Esc ends the run.
stage="intro"
start_window "$build/moltivan"
geometry=$(xwininfo -id "$window")
echo "$geometry" | grep -q "Width: 1280" || fail "window is not 1280 wide: $geometry"
echo "$geometry" | grep -q "Height: 960" || fail "window is not 960 high: $geometry"
for _ in $(seq 10); do # the intro fades in from black
  sleep 1
  import -window root "$shots/intro.png"
  colours=$(identify -format %k "$shots/intro.png")
  [ "$colours" -gt 1 ] && break
done
[ "$colours" -gt 1 ] || fail "the screen shows $colours colours"
xdotool key Print
for _ in $(seq 100); do [ -f "$work/dir/moltivan-001.png" ] && break; sleep 0.1; done
[ "$(identify -format %wx%h "$work/dir/moltivan-001.png" 2> /dev/null)" = "640x480" ] ||
  fail "PrintScreen did not write a 640x480 moltivan-001.png"
xdotool windowsize "$window" 1000 700
sleep 0.5
import -window root "$shots/resized.png"
cp "$work/dir/moltivan-001.png" "$shots/printscreen.png"
for _ in $(seq 40); do
  [ -f "$work/rc" ] && break
  xdotool key Escape 2> /dev/null
  sleep 0.5
done
wait_end 20
[ "$(cat "$work/rc")" = 0 ] || fail "exit status $(cat "$work/rc") after Esc"
pane | grep -q "^Der hat's aber eilig\.\.\.$" || fail "no time-spent message in the terminal"
check_terminal

# 2. The window manager closes the window.
stage="window manager close"
start_window "$build/moltivan"
sleep 0.5
python3 "$work/close.py" "$window"
wait_end 15
[ "$(cat "$work/rc")" = 0 ] || fail "exit status $(cat "$work/rc") after the window was closed"
check_terminal

# 3. The X connection goes away under the running program.
stage="X connection lost"
start_window "$build/moltivan"
sleep 0.5
xdotool windowkill "$window"
wait_end 15
check_terminal

# 4. Ctrl+C in the terminal while the window shows.
stage="Ctrl+C"
start_window "$build/moltivan"
sleep 0.5
tmux -L "$sock" send-keys -t t C-c
wait_end 15
[ "$(cat "$work/rc")" = 130 ] || fail "exit status $(cat "$work/rc") after Ctrl+C"
check_terminal

# 5. No display: one message, and the terminal as before.
stage="no display"
start "env -u DISPLAY $build/moltivan q"
wait_end 10
[ "$(cat "$work/rc")" = 1 ] || fail "exit status $(cat "$work/rc") without a display"
pane | grep -q "cannot open the window" || fail "no message without a display"
check_terminal

# 6. The setup screens in the terminal: a key leaves the crash screen, Esc in a chooser ends the run.
stage="setup"
start "$build/moltivan s"
wait_pane "Taste, um fortzusetzen" 30
tmux -L "$sock" send-keys -t t x
wait_pane "Soundkarte ausw" 5
tmux -L "$sock" send-keys -t t Down Down Escape
wait_end 15
[ "$(cat "$work/rc")" = 0 ] || fail "exit status $(cat "$work/rc") after Esc in the setup"
pane | grep -q "^Setup unvollständig\.\.\.$" || fail "no \"Setup unvollständig...\" in the terminal"
check_terminal

# 7. The idle window: CPU use while the program waits for input.
stage="idle"
start "$build/moltivan q"
for _ in $(seq 100); do
  [ -f "$work/rc" ] || xdotool search --name '^moltivan$' > /dev/null 2>&1 && break
  sleep 0.1
done
sleep 3
pid=$(pgrep -n -f "^$build/moltivan q$")
if [ -n "$pid" ] && [ ! -f "$work/rc" ]; then
  echo "idle window: $(cpu_percent "$pid" 5)% CPU over 5 s; ps since the start: $(ps -o %cpu= -p "$pid")%"
  for _ in $(seq 20); do
    [ -f "$work/rc" ] && break
    xdotool key Escape 2> /dev/null
    sleep 0.5
  done
fi
wait_end 20
check_terminal
echo ok
