#!/usr/bin/env bash
# moltivan's text console in a terminal (a pseudo-terminal that answers like xterm): the help page in
# colour, the setup's monitor flicker and white flash through the terminal's background colour,
# cursor and function keys in raw mode, Esc, Ctrl+C, and the terminal's settings and background
# given back afterwards; plain text when standard output is not a terminal.
set -u
. "${BASH_SOURCE%/*}/lib/skip.sh"
build=$1
command -v python3 > /dev/null || skip_unless_ci "python3 is not installed"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
touch "$work/MOLTIVAN.DAT" # the help page and the setup never read it

cat > "$work/on_terminal.py" << 'PY'
# on_terminal.py OUT PROGRAM ARGS... : runs the program on a pseudo-terminal; reads "wait TEXT" / "send BYTES"
# steps from standard input; answers the background and device queries as xterm does; writes the
# program's output to OUT and prints the exit status and whether the terminal settings came back.
import os, pty, sys, termios, time, select, codecs
out, argv = sys.argv[1], sys.argv[2:]
master, slave = pty.openpty()
termios.tcsetattr(slave, termios.TCSANOW, termios.tcgetattr(slave))
before = termios.tcgetattr(slave)
pid = os.fork()
if pid == 0:
    os.setsid()
    os.close(master)
    import fcntl
    fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
    for fd in (0, 1, 2): os.dup2(slave, fd)
    os.execvp(argv[0], argv)
seen = b""
def pump(timeout):
    global seen
    r, _, _ = select.select([master], [], [], timeout)
    if not r: return False
    try: data = os.read(master, 65536)
    except OSError: return False
    if not data: return False
    if b"\x1b]11;?" in data: os.write(master, b"\x1b]11;rgb:1111/2222/3333\x1b\\")
    if b"\x1b[c" in data: os.write(master, b"\x1b[?62;22c")
    seen += data
    return True
for line in sys.stdin.read().splitlines():
    verb, _, arg = line.partition(" ")
    arg = codecs.decode(arg, "unicode_escape").encode("latin-1")
    if verb == "wait":
        until = time.time() + 30
        while arg not in seen and time.time() < until: pump(0.1)
        if arg not in seen: print("timeout waiting for", arg); break
    elif verb == "send":
        time.sleep(0.1)
        os.write(master, arg)
        time.sleep(0.1)
until = time.time() + 10
status = None
while time.time() < until:
    pump(0.05)
    done, st = os.waitpid(pid, os.WNOHANG)
    if done: status = os.waitstatus_to_exitcode(st); break
while pump(0.1): pass
open(out, "wb").write(seen)
print("status", status)
print("settings", "same" if termios.tcgetattr(slave) == before else "changed")
PY

run() { # out steps program args...
  local out=$1 steps=$2
  shift 2
  (cd "$work" && printf '%b' "$steps" | python3 "$work/on_terminal.py" "$work/$out" "$@")
}

# The help page: the bar in bright white on grey, the rest in the terminal's own colours.
result=$(run help "" "$build/moltivan" '?')
[ "$result" = $'status 0\nsettings same' ] || fail "help page: $result"
grep -aq $'\e\[0;97;47m molti.van.Releases' "$work/help" || fail "help page: the bar is not bright white on grey"
grep -aq 'Setup für Ton' "$work/help" || fail "help page: no UTF-8 ü"

# The setup: the flicker and the white flash set the background colour and it comes back at the end;
# keys in raw mode: any key leaves the crash screen, Down moves, Esc alone ends the setup.
result=$(run setup 'wait Taste, um fortzusetzen\nsend \\x1b[B\nwait 1 - Keine Soundkarte\nsend \\x1b[B\nwait \\x1b[0;97;44m  2 - PC Speaker\nsend \\x1b\nwait unvollst' \
  "$build/moltivan" s)
[ "$result" = $'status 0\nsettings same' ] || fail "setup: $result"
grep -aq $'\e\]11;rgb:7d/7d/7d' "$work/setup" || fail "setup: the flicker's grey never set the background"
grep -aq $'\e\]11;rgb:ff/ff/ff' "$work/setup" || fail "setup: the white flash never set the background"
tail -c 200 "$work/setup" | grep -aq $'\e\]11;rgb:1111/2222/3333' || fail "setup: the background did not come back"
tail -c 200 "$work/setup" | grep -aq $'\e\[?7h' || fail "setup: line wrap is not switched back on"

# Ctrl+C during the detection ends the run with the terminal as it was.
result=$(run interrupt 'wait Prozessoren\nsend \\x03' "$build/moltivan" s)
[ "$result" = $'status 130\nsettings same' ] || fail "Ctrl+C: $result"

# Standard output not a terminal: plain text, no control sequences.
(cd "$work" && "$build/moltivan" '?' > plain < /dev/null) || fail "plain help page: exit status $?"
grep -aq $'\e' "$work/plain" && fail "plain help page has control sequences"
[ "$(sed -n 2p "$work/plain")" = " molti.van.Releases$(printf '%61s')" ] || fail "plain help page: $(cat "$work/plain")"
# Keys from standard input: the setup reads them from a pipe.
(cd "$work" && printf 'x\033' | timeout 60 "$build/moltivan" s > piped) || fail "piped setup: exit status $?"
tail -1 "$work/piped" | grep -q "^Setup unvollständig\.\.\.$" || fail "piped setup: $(tail -3 "$work/piped")"
echo ok
