# on_terminal.py OUT ROWSxCOLS PROGRAM ARGS...: runs the program on a pseudo-terminal of that size,
# answering the queries of colour 0 and of the device as xterm does. Steps come from standard input:
# "wait TEXT" (until the output holds TEXT), "send BYTES", "signal NAME", "resize ROWSxCOLS",
# "sleep SECONDS" and "screen NAME" (the terminal's screen as a VT100 shows it, into OUT.NAME; needs pyte). Writes the program's output to OUT and its standard error to OUT.err, then prints
# the exit status, whether the terminal settings came back, and whether line wrap was left on.
import codecs, fcntl, os, pty, select, signal, struct, sys, termios, time

out, size, argv = sys.argv[1], sys.argv[2], sys.argv[3:]

def set_size(fd, text):
    rows, cols = (int(v) for v in text.split("x"))
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))

master, slave = pty.openpty()
set_size(slave, size)
events = [("resize", size)] # the output and the resizes in order, to replay on an emulated screen
before = termios.tcgetattr(slave)
err_read, err_write = os.pipe()
pid = os.fork()
if pid == 0:
    os.setsid()
    os.close(master)
    os.close(err_read)
    fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
    for fd in (0, 1): os.dup2(slave, fd)
    os.dup2(err_write, 2)
    os.execvp(argv[0], argv)
os.close(err_write)
seen, errors = b"", b""

def pump(timeout):
    global seen, errors
    r, _, _ = select.select([master, err_read], [], [], timeout)
    got = False
    for fd in r:
        try: data = os.read(fd, 65536)
        except OSError: data = b""
        if not data: continue
        got = True
        if fd == err_read:
            errors += data
            continue
        if b"\x1b]4;0;?" in data: os.write(master, b"\x1b]4;0;rgb:1111/2222/3333\x1b\\")
        if b"\x1b[c" in data: os.write(master, b"\x1b[?62;22c")
        seen += data
        events.append(("data", data))
    return got

for line in sys.stdin.read().splitlines():
    verb, _, arg = line.partition(" ")
    if verb == "wait":
        text = codecs.decode(arg, "unicode_escape").encode("latin-1")
        until = time.time() + 30
        while text not in seen and time.time() < until: pump(0.1)
        if text not in seen: print("timeout waiting for", text); break
    elif verb == "send":
        time.sleep(0.1)
        os.write(master, codecs.decode(arg, "unicode_escape").encode("latin-1"))
        time.sleep(0.1)
    elif verb == "signal":
        time.sleep(0.1)
        os.kill(pid, getattr(signal, "SIG" + arg))
    elif verb == "resize":
        set_size(master, arg)
        events.append(("resize", arg))
    elif verb == "screen":
        while pump(0.3): pass
        import pyte
        screen, stream = None, None
        for kind, value in events:
            if kind == "resize":
                rows, cols = (int(v) for v in value.split("x"))
                if screen is None:
                    screen = pyte.Screen(cols, rows)
                    stream = pyte.ByteStream(screen)
                else:
                    screen.resize(rows, cols)
            else:
                stream.feed(value)
        open(out + "." + arg, "w").write("\n".join(line.rstrip() for line in screen.display) + "\n")
    elif verb == "sleep":
        until = time.time() + float(arg)
        while time.time() < until: pump(0.05)
until = time.time() + 15
status = None
while time.time() < until:
    pump(0.05)
    done, st = os.waitpid(pid, os.WNOHANG)
    if done: status = os.waitstatus_to_exitcode(st); break
if status is None:
    os.kill(pid, signal.SIGKILL)
while pump(0.1): pass
open(out, "wb").write(seen)
open(out + ".err", "wb").write(errors)
print("status", status)
print("settings", "same" if termios.tcgetattr(slave) == before else "changed")
last_off, last_on = seen.rfind(b"\x1b[?7l"), seen.rfind(b"\x1b[?7h")
print("wrap", "on" if last_on >= last_off else "off")
