#include "platform/terminal/terminal_console.hpp"

#include "platform/keyboard.hpp"
#include "platform/render.hpp"
#include "platform/signals.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace mv {

namespace {

constexpr int kIn = 0, kOut = 1;
constexpr double kEscapeWait_s = 0.03; // a lone Esc byte is the Esc key after this long

// What the signal handlers need to give the terminal back; filled once when the console opens.
struct SavedTerminal {
    termios original{};
    termios raw{};
    bool rawActive = false;
    char restore[256] = {};
    size_t restoreLength = 0;
};
SavedTerminal gSaved;
volatile std::sig_atomic_t gResumed = 0; // the shell had the terminal in between
volatile std::sig_atomic_t gResized = 0; // the terminal changed its size

void WriteAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        length -= static_cast<size_t>(n);
    }
}

void WriteAll(std::string_view s) {
    WriteAll(kOut, s.data(), s.size());
}

// Only async-signal-safe calls: the handlers use it.
void RestoreTerminalNow() {
    if (gSaved.restoreLength > 0) WriteAll(kOut, gSaved.restore, gSaved.restoreLength);
    if (gSaved.rawActive) ::tcsetattr(kIn, TCSANOW, &gSaved.original);
}

void OnSuspend(int) {
    const int saved = errno;
    RestoreTerminalNow();
    ::raise(SIGSTOP);
    if (gSaved.rawActive) ::tcsetattr(kIn, TCSANOW, &gSaved.raw);
    if (gSaved.restoreLength > 0) WriteAll(kOut, "\x1b[?7l", 5);
    gResumed = 1;
    errno = saved;
}

void InstallHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

bool Readable(int fd, int wait_ms) {
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, wait_ms);
    return r > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void MeasureTerminal(TerminalScreen& screen) {
    winsize size{};
    const bool known = ::ioctl(kOut, TIOCGWINSZ, &size) == 0;
    screen.height = known && size.ws_row > 0 ? size.ws_row : kConsoleRows;
    screen.width = known && size.ws_col > 0 ? size.ws_col : kConsoleColumns;
}

void OnResize(int) {
    gResized = 1;
}

bool IsLinuxConsole() {
    const char* term = std::getenv("TERM");
    return term != nullptr && std::string_view(term).starts_with("linux");
}

// Asks for colour 0 (the console's black) and, as a fence every terminal answers, for the device
// attributes.
std::string QueryBackground() {
    WriteAll("\x1b]4;0;?\x1b\\\x1b[c");
    std::string answer;
    const double until = MonotonicSeconds() + 0.3;
    for (;;) {
        const size_t fence = answer.find("\x1b[?");
        if (fence != std::string::npos && answer.find('c', fence) != std::string::npos) break;
        const double left = until - MonotonicSeconds();
        if (left <= 0 || !Readable(kIn, static_cast<int>(left * 1000) + 1)) break;
        char buffer[256];
        const ssize_t n = ::read(kIn, buffer, sizeof buffer);
        if (n > 0) answer.append(buffer, static_cast<size_t>(n));
    }
    const size_t start = answer.find("\x1b]4;0;");
    if (start == std::string::npos) return {};
    const size_t end = answer.find_first_of("\x07\x1b", start + 6);
    if (end == std::string::npos) return {};
    std::string colour = answer.substr(start + 6, end - start - 6);
    return colour.starts_with("rgb:") ? colour : std::string{};
}

std::string Hex2(int v) {
    static constexpr char digits[] = "0123456789abcdef";
    return {digits[(v >> 4) & 15], digits[v & 15]};
}

std::string BackgroundSequence(const TerminalConsole& t, Rgb c) {
    const bool original = c == Rgb{};
    if (IsLinuxConsole()) {
        if (original) return "\x1b]R";
        return "\x1b]P0" + Hex2(Scale6To8(c.r)) + Hex2(Scale6To8(c.g)) + Hex2(Scale6To8(c.b));
    }
    if (original) return "\x1b]4;0;" + t.originalBackground + "\x1b\\";
    return "\x1b]4;0;rgb:" + Hex2(Scale6To8(c.r)) + "/" + Hex2(Scale6To8(c.g)) + "/" + Hex2(Scale6To8(c.b)) +
           "\x1b\\";
}

void ShowBackground(TerminalConsole& t, Rgb colour, std::string& out) {
    if (!t.backgroundSettable || colour == t.shownBackground) return;
    out += BackgroundSequence(t, colour);
    t.shownBackground = colour;
}

void AppendPlainText(std::string& out, std::string_view cp437, const TerminalCharset& charset) {
    for (char c : cp437) {
        if (c == '\n')
            out += '\n';
        else
            AppendTerminalCharacter(out, static_cast<uint8_t>(c), &charset);
    }
}

// The console drawn anew: the terminal is taken to show nothing of it.
void ForgetShownScreen(TerminalConsole& t) {
    t.screen = TerminalScreen{};
    t.screen.charset = &t.charset;
    t.screen.attribute = -1;
    t.shownBackground = Rgb{1, 1, 1};
    t.shownGeneration = ~uint64_t{0};
}

// Once, when a cell that is not blank is about to fall outside a small terminal: one line on standard
// error, below what is shown, and the console drawn afresh under it.
void WarnWhenCut(TerminalConsole& t, const Console& c, std::string& out) {
    if (t.warnedSmall || !ConsoleCutBy(c, t.screen.width, t.screen.height)) return;
    t.warnedSmall = true;
    StartFreshTerminalLine(t.screen, c, out);
    WriteAll(out);
    out.clear();
    std::fprintf(stderr, "moltivan: this %d x %d terminal cuts the console; it needs 80 x 25\n",
                 t.screen.width, t.screen.height);
    const TerminalScreen measured = t.screen;
    ForgetShownScreen(t);
    t.screen.width = measured.width, t.screen.height = measured.height;
}

// Keys one by one, unechoed, as they come; false when standard input takes no terminal settings.
bool EnterRawKeys() {
    if (::tcgetattr(kIn, &gSaved.original) != 0) return false;
    gSaved.raw = gSaved.original;
    gSaved.raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    gSaved.raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    gSaved.raw.c_cc[VMIN] = 0;
    gSaved.raw.c_cc[VTIME] = 0;
    gSaved.rawActive = ::tcsetattr(kIn, TCSANOW, &gSaved.raw) == 0;
    return true;
}

// Line wrap off, whether the background colour can be set, and the bytes that undo both at the end.
void PrepareScreen(TerminalConsole& t) {
    std::string restore = "\x1b[0m\x1b[?7h\x1b[?25h";
    WriteAll("\x1b[?7l");
    if (t.trueColour) {
        // Register 0 is painted into every cell; colour 0 stays the terminal's.
    } else if (IsLinuxConsole()) {
        t.backgroundSettable = true;
    } else if (t.rawKeys) {
        t.originalBackground = QueryBackground();
        t.backgroundSettable = !t.originalBackground.empty();
    }
    if (t.backgroundSettable) restore += BackgroundSequence(t, Rgb{});
    const size_t n = std::min(restore.size(), sizeof gSaved.restore);
    std::memcpy(gSaved.restore, restore.data(), n);
    gSaved.restoreLength = n;
}

} // namespace

double MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void OpenTerminalConsole(TerminalConsole& t) {
    // A closed standard descriptor would be taken by the next file the process opens.
    for (int fd : {kIn, kOut, 2})
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) ::open("/dev/null", fd == kIn ? O_RDONLY : O_WRONLY);
    t.charset = LocaleCharset();
    t.screen.charset = &t.charset;
    const char* term = std::getenv("TERM");
    const bool dumb = term == nullptr || std::string_view(term) == "dumb";
    // Cursor addressing and colours need a capable terminal as output; raw keys need one as input.
    t.drawScreen = ::isatty(kOut) && !dumb && !t.transcriptOnly;
    t.rawKeys = ::isatty(kIn) && !t.transcriptOnly;
    if (t.drawScreen) MeasureTerminal(t.screen);
    const char* colourTerm = std::getenv("COLORTERM");
    t.trueColour = colourTerm != nullptr &&
                   (std::string_view(colourTerm) == "truecolor" || std::string_view(colourTerm) == "24bit");
    if (t.rawKeys) t.rawKeys = EnterRawKeys();
    if (t.drawScreen) PrepareScreen(t);
    SetTerminalRestore(RestoreTerminalNow);
    if (t.drawScreen || t.rawKeys) InstallHandler(SIGTSTP, OnSuspend);
    if (t.drawScreen) InstallHandler(SIGWINCH, OnResize);
    // Libraries that give up call exit() (Xlib does when the display goes away): restore there too.
    static const bool registered = std::atexit(RestoreTerminalNow) == 0;
    (void)registered;
    t.open = true;
}

void ShowConsole(TerminalConsole& t, const Machine& m) {
    if (!t.open) return;
    std::string out;
    const Console& c = m.console;
    if (!t.drawScreen) {
        if (c.transcript.size() > t.transcriptShown) {
            AppendPlainText(out, std::string_view(c.transcript).substr(t.transcriptShown), t.charset);
            t.transcriptShown = c.transcript.size();
        }
    } else {
        if (gResumed) {
            // What the shell printed meanwhile moved the lines: the console starts afresh below it.
            gResumed = 0;
            ForgetShownScreen(t);
            out += "\r";
        }
        if (gResized) {
            // The terminal moved and rewrapped its lines: the console is drawn anew from its top left.
            gResized = 0;
            ForgetShownScreen(t);
            out += "\x1b[0m\x1b[H\x1b[2J";
        }
        if (t.trueColour && m.vga.mode == DisplayMode::Text && !(m.vga.dac == t.shownColours)) {
            // The registers are in every cell drawn: what the terminal shows is drawn again. The
            // graphics screen's colours are not the console's.
            t.shownColours = m.vga.dac;
            ForgetColours(t.screen);
            t.shownGeneration = ~uint64_t{0};
        }
        t.screen.trueColours = t.trueColour ? &t.shownColours : nullptr;
        if (c.generation != t.shownGeneration) {
            MeasureTerminal(t.screen);
            WarnWhenCut(t, c, out);
            UpdateTerminalScreen(t.screen, c, out);
            t.shownGeneration = c.generation;
        }
        if (m.vga.mode == DisplayMode::Text) ShowBackground(t, m.vga.dac[0], out);
    }
    WriteAll(out);
}

namespace {

// Keys from a pipe or file wait for room in the keyboard buffer, as if typed as fast as it empties.
void DeliverQueuedKeys(TerminalConsole& t, Machine& m) {
    while (!t.queued.empty() && PushKey(m, t.queued.front())) t.queued.pop_front();
}

} // namespace

void ReadTerminalKeys(TerminalConsole& t, Machine& m, int wait_ms) {
    if (!t.open) return;
    DeliverQueuedKeys(t, m);
    if (!t.queued.empty()) return;
    if (!t.inputOpen) {
        if (wait_ms > 0) Readable(-1, wait_ms);
        return;
    }
    if (!t.keys.pending.empty()) wait_ms = std::min(wait_ms, 5);
    std::vector<std::string> keys;
    for (int wait = wait_ms; Readable(kIn, wait); wait = 0) {
        char buffer[256];
        const ssize_t n = ::read(kIn, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) { // end of file, a hung-up terminal or a closed descriptor
            t.inputOpen = false;
            break;
        }
        const bool wasPending = !t.keys.pending.empty();
        DecodeTerminalBytes(t.keys, std::string_view(buffer, static_cast<size_t>(n)), keys);
        if (!wasPending && !t.keys.pending.empty()) t.pendingSince_s = MonotonicSeconds();
    }
    if (!t.keys.pending.empty() && (MonotonicSeconds() - t.pendingSince_s >= kEscapeWait_s || !t.inputOpen))
        FlushTerminalKeys(t.keys, keys);
    for (std::string& key : keys) {
        if (t.rawKeys)
            PushKey(m, std::move(key));
        else
            t.queued.push_back(std::move(key));
    }
    DeliverQueuedKeys(t, m);
}

bool TerminalInputEnded(const TerminalConsole& t) {
    return t.open && !t.inputOpen && t.queued.empty() && t.keys.pending.empty();
}

void DropTerminalInput(TerminalConsole& t) {
    if (!t.open || !t.rawKeys) return;
    char buffer[256];
    while (Readable(kIn, 0) && ::read(kIn, buffer, sizeof buffer) > 0) {}
    t.keys = {};
}

void TerminalModeChanged(TerminalConsole& t, const Machine& m) {
    if (!t.open || !t.drawScreen) return;
    std::string out;
    if (m.vga.mode == DisplayMode::Graphics) {
        ShowBackground(t, Rgb{}, out);
    } else {
        StartFreshTerminalLine(t.screen, m.console, out);
        t.shownGeneration = ~uint64_t{0};
    }
    WriteAll(out);
}

void CloseTerminalConsole(TerminalConsole& t, const Machine& m) {
    if (!t.open) return;
    if (t.drawScreen) {
        std::string out;
        ShowBackground(t, Rgb{}, out);
        StartFreshTerminalLine(t.screen, m.console, out);
        WriteAll(out);
    }
    RestoreTerminalNow();
    SetTerminalRestore(nullptr);
    InstallHandler(SIGTSTP, SIG_DFL);
    InstallHandler(SIGWINCH, SIG_DFL);
    gSaved = {};
    t.open = false;
}

} // namespace mv
