#include "platform/sdl/sdl_host.hpp"

#include "platform/keyboard.hpp"
#include "platform/mouse_driver.hpp"
#include "platform/png.hpp"
#include "platform/sdl/sdl_keys.hpp"
#include "platform/sdl/sdl_tone.hpp"
#include "platform/sdl/sdl_window.hpp"
#include "platform/signals.hpp"
#include "platform/terminal/terminal_console.hpp"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace mv {

namespace {

// How long an idle input poll waits for the next event; an event ends the wait at once, so this
// only bounds how often an idle program wakes up.
constexpr int kIdleWait_ms = 100;
constexpr double kGraphicsRetrace_hz = 60, kTextRetrace_hz = 70;

bool HasCoprocessor() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d)) return (d & 1u) != 0;
#endif
    return true;
}

uint16_t ButtonBit(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
    }
}

void SleepUntil(double until_s) {
    const double left = until_s - MonotonicSeconds();
    if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

} // namespace

struct SdlHostState {
    TerminalConsole terminal;
    SdlWindow window;
    SdlTone tone;
    bool windowOpen = false;
    bool finished = false;
    bool failed = false;
    double gridOrigin_s = 0;
    double retrace_hz = kTextRetrace_hz;
    int64_t lastRetrace = 0;          // grid slot of the retrace returned last
    int16_t knownX = -1, knownY = -1; // the driver's position as the host last left it
    double terminalDropped_s = 0;
    Machine* machine = nullptr;
    bool textRepeats = false; // the last key event was a repeat of a held key
    bool inputEnded = false;  // standard input ended while the console waited for a key
    Settings settings;

    void CheckInterrupt() {
        if (const int signal = EndRequested(); signal != 0) EndProgram(ProgramEnd::Why::Interrupted, signal);
    }

    void Present(Machine& m) {
        if (windowOpen)
            PresentGraphics(window, m);
        else
            ShowConsole(terminal, m);
    }

    void MovePointer(Machine& m, int x, int y) {
        if (!SystemPointerMoved(window, x, y)) return;
        int sx = m.mouse.x, sy = m.mouse.y;
        WindowToScreen(window, x, y, sx, sy);
        MouseMoveTo(m.mouse, sx, sy);
        knownX = m.mouse.x, knownY = m.mouse.y;
    }

    void SaveScreenshot(Machine& m) {
        const std::vector<uint32_t>& picture = ShownPicture(window, m);
        for (int n = 1; n < 1000; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "moltivan-%03d.png", n);
            const std::filesystem::path path = std::filesystem::path(m.directory) / name;
            std::error_code error;
            if (std::filesystem::exists(path, error)) continue;
            WritePngRgb(path.string(), kScreenWidth, kScreenHeight, picture.data());
            return;
        }
    }

    void Handle(Machine& m, const SDL_Event& e) {
        std::vector<std::string> keys;
        bool repeated = false;
        switch (e.type) {
        case SDL_QUIT: EndProgram(ProgramEnd::Why::WindowClosed);
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) EndProgram(ProgramEnd::Why::WindowClosed);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) MouseDropButtons(m.mouse);
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESTORED)
                window.dirty = true;
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: window.dirty = true; break;
        case SDL_KEYDOWN:
            if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                (e.key.keysym.mod & KMOD_ALT)) {
                if (!e.key.repeat) ToggleFullScreen(window);
                break;
            }
            if (e.key.keysym.sym == SDLK_PRINTSCREEN) {
                if (!e.key.repeat) SaveScreenshot(m);
                break;
            }
            // The text of a character key follows its key event and repeats with it.
            textRepeats = e.key.repeat != 0;
            if (std::string key = KeyOfKeyDown(e.key.keysym); !key.empty()) keys.push_back(std::move(key));
            repeated = textRepeats;
            break;
        case SDL_TEXTINPUT:
            AppendTextKeys(e.text.text, keys);
            repeated = textRepeats;
            break;
        case SDL_MOUSEMOTION: MovePointer(m, e.motion.x, e.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
            MovePointer(m, e.button.x, e.button.y);
            MousePress(m.mouse, ButtonBit(e.button.button));
            break;
        case SDL_MOUSEBUTTONUP:
            MovePointer(m, e.button.x, e.button.y);
            MouseRelease(m.mouse, ButtonBit(e.button.button));
            break;
        default: break;
        }
        for (std::string& key : keys)
            repeated ? PushRepeatedKey(m, std::move(key)) : PushKey(m, std::move(key));
    }

    void Sync(Machine& m) {
        // The program placed the pointer: the system's pointer goes there too, so that the next
        // move of the mouse starts from where the program's pointer stands.
        if (m.mouse.x != knownX || m.mouse.y != knownY) {
            WarpToScreen(window, m.mouse.x, m.mouse.y);
            knownX = m.mouse.x, knownY = m.mouse.y;
        }
    }

    void Pump(Machine& m) {
        Sync(m);
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(m, e);
    }

    // Waits until the monotonic time until_s, handling window events meanwhile.
    void WaitUntil(Machine& m, double until_s) {
        for (;;) {
            CheckInterrupt();
            const double left = until_s - MonotonicSeconds();
            if (left <= 0) break;
            const int slice_ms = static_cast<int>(std::min(left, 0.01) * 1000);
            if (windowOpen && slice_ms > 0) {
                SDL_Event e;
                if (SDL_WaitEventTimeout(&e, slice_ms)) Handle(m, e);
                Pump(m);
            } else {
                SleepUntil(std::min(until_s, MonotonicSeconds() + 0.01));
            }
        }
        if (windowOpen) Pump(m);
    }
};

void PrepareMachine(Machine& m, int argc, char** argv) {
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        tail += argv[i];
    }
    m.commandTail = tail;
    m.directory = ".";
    m.coprocessor = HasCoprocessor();
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    std::seed_seq seed{static_cast<uint32_t>(now), static_cast<uint32_t>(static_cast<uint64_t>(now) >> 32)};
    m.random.seed(seed);
}

SdlHost::SdlHost(const Settings& settings) : s_(std::make_unique<SdlHostState>()) {
    s_->settings = settings;
    s_->window.presenterWish = settings.presenter;
    s_->window.verbose = settings.verbose;
    s_->tone.volume = settings.volume / 100.0;
}

SdlHost::~SdlHost() {
    if (s_->machine && !s_->finished) Finish(*s_->machine, {ProgramEnd::Why::Error});
}

void SdlHost::Start(Machine& m) {
    s_->machine = &m;
    m.host = this;
    InstallSignalHandlers(true);
    OpenTerminalConsole(s_->terminal);
    s_->gridOrigin_s = MonotonicSeconds();
    s_->lastRetrace = 0;
    s_->retrace_hz = m.vga.mode == DisplayMode::Graphics ? kGraphicsRetrace_hz : kTextRetrace_hz;
}

int SdlHost::Finish(Machine& m, const ProgramEnd& end, const std::string& note) {
    if (s_->finished) return 0;
    s_->finished = true;
    if (s_->windowOpen) CloseSdlWindow(s_->window);
    s_->windowOpen = false;
    CloseTone(s_->tone);
    ShowConsole(s_->terminal, m);
    CloseTerminalConsole(s_->terminal, m);
    if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
    SDL_Quit();
    if (end.why == ProgramEnd::Why::Interrupted) return 128 + end.signal;
    return s_->failed || s_->inputEnded || end.why == ProgramEnd::Why::Error ? 1 : 0;
}

int SdlHost::Fail(Machine& m, const char* what) {
    Finish(m, {ProgramEnd::Why::Error});
    std::fprintf(stderr, "moltivan: %s\n", what);
    return 1;
}

double SdlHost::WallSeconds(Machine&) {
    s_->CheckInterrupt();
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const double fraction =
        std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(t)).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

void SdlHost::PollInput(Machine& m) {
    SdlHostState& s = *s_;
    s.CheckInterrupt();
    s.Present(m);
    RestWhenSilent(s.tone);
    const bool idle = InInputWait(m);
    if (s.windowOpen) {
        if (const double now = MonotonicSeconds(); now - s.terminalDropped_s > 0.1) {
            DropTerminalInput(s.terminal);
            s.terminalDropped_s = now;
        }
        SDL_Event e;
        if (!idle) {
            s.Pump(m);
        } else {
            s.Sync(m);
            if (SDL_WaitEventTimeout(&e, kIdleWait_ms)) {
                s.Handle(m, e);
                s.Pump(m);
            }
        }
    } else {
        ReadTerminalKeys(s.terminal, m, idle ? kIdleWait_ms : 0);
        // No key can come any more: the console is answered with Esc, which leaves the setup.
        if (TerminalInputEnded(s.terminal) && m.keyboard.keys.empty()) {
            if (!s.inputEnded) std::fprintf(stderr, "moltivan: standard input ended; leaving as with Esc\n");
            s.inputEnded = true;
            PushKey(m, "\x1b");
        }
    }
}

void SdlHost::WaitRetrace(Machine& m) {
    SdlHostState& s = *s_;
    s.CheckInterrupt();
    s.Present(m);
    if (s.windowOpen) s.Pump(m);
    // A step that ran late by less than a frame takes the retrace it missed at once, so an animation
    // keeps 60 steps a second on average; after a longer gap (a pause, an input wait) the next
    // retrace is the next one from now.
    const double position = (MonotonicSeconds() - s.gridOrigin_s) * s.retrace_hz;
    int64_t slot = s.lastRetrace + 1;
    if (position >= static_cast<double>(slot + 1)) slot = static_cast<int64_t>(std::floor(position)) + 1;
    s.lastRetrace = slot;
    s.WaitUntil(m, s.gridOrigin_s + static_cast<double>(slot) / s.retrace_hz);
}

void SdlHost::Pause(Machine& m, double pause_s) {
    s_->CheckInterrupt();
    s_->Present(m);
    s_->WaitUntil(m, MonotonicSeconds() + pause_s);
}

void SdlHost::Tone(Machine& m, int tone_hz, int, double sound_s, double hold_s) {
    s_->CheckInterrupt();
    s_->Present(m);
    StartTone(s_->tone, tone_hz, sound_s);
    s_->WaitUntil(m, MonotonicSeconds() + hold_s);
}

bool SdlHost::GraphicsAvailable(Machine&) {
    std::string error;
    if (ReachDisplay(error)) return true;
    std::fprintf(stderr, "moltivan: cannot open the window: %s\n", error.c_str());
    s_->failed = true;
    return false;
}

void SdlHost::ModeChanged(Machine& m) {
    SdlHostState& s = *s_;
    s.gridOrigin_s = MonotonicSeconds();
    s.lastRetrace = 0;
    if (m.vga.mode == DisplayMode::Graphics) {
        s.retrace_hz = kGraphicsRetrace_hz;
        ShowConsole(s.terminal, m);
        TerminalModeChanged(s.terminal, m);
        if (s.windowOpen) return;
        std::string error;
        if (!OpenSdlWindow(s.window, error)) {
            std::fprintf(stderr, "moltivan: cannot open the window: %s\n", error.c_str());
            s.failed = true;
            EndProgram(ProgramEnd::Why::Error);
        }
        s.windowOpen = true;
        if (s.settings.scale > 0) {
            SDL_Rect usable{};
            if (const int taken = SetWindowFactor(s.window, s.settings.scale, usable);
                taken < s.settings.scale)
                std::fprintf(
                    stderr,
                    "moltivan: scale = %d does not fit the desktop (%d x %d usable); the window takes %d\r\n",
                    s.settings.scale, usable.w, usable.h, taken);
        }
        if (s.settings.fullscreen) ToggleFullScreen(s.window);
        MouseDropButtons(m.mouse);
        PresentGraphics(s.window, m);
        PrepareTone(s.tone);
    } else {
        s.retrace_hz = kTextRetrace_hz;
        if (s.windowOpen) CloseSdlWindow(s.window);
        s.windowOpen = false;
        TerminalModeChanged(s.terminal, m);
    }
}

} // namespace mv
