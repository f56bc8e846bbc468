# Sourced by the window tests after skip.sh: start_xvfb SCREEN [OPTION...] starts an X server on a
# free display with one screen of SCREEN (WIDTHxHEIGHTxDEPTH), leaves its process id in xvfb for the
# test's cleanup, exports DISPLAY, and skips the test when the server does not come up. The test's
# own folder, work, receives the display number and the server's log.
start_xvfb() {
  local screen=$1
  shift
  # Emptied here, not only in the background: a second server would otherwise be read as the first.
  : > "$work/display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp "$@" 3> "$work/display" 2> "$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || skip_unless_ci "Xvfb did not start: $(cat "$work/xvfb.log")"
  DISPLAY=":$(cat "$work/display")"
  export DISPLAY
}

# begin_window_test makes the test's folder, work, and on any exit ends what the test left running
# (the program in pid, the silent standard input in feeder, the X server in xvfb) and removes it.
begin_window_test() {
  work=$(mktemp -d)
  xvfb="" feeder="" pid=""
  trap end_window_test EXIT
}
end_window_test() {
  [ -n "$pid" ] && kill "$pid" 2> /dev/null
  [ -n "$feeder" ] && kill "$feeder" 2> /dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null
  rm -rf "$work"
}

# headless_browser DIR: the demo archive's browser as the headless runner draws it, in DIR/browser.png,
# the picture the window tests compare the real window with (archive and build set by the test).
headless_browser() {
  # shellcheck disable=SC2154 # archive and build are the sourcing test's
  mkdir -p "$1" && cp "$archive" "$1/" &&
    printf 'wait 3\nidle\nsnap browser\nkey Esc\n' |
    "$build/moltivan-headless" --dir "$1" --out "$1" --script - -- q > /dev/null
}
