#include "platform/sdl/sdl_host.hpp"

#include "platform/keyboard.hpp"
#include "platform/mouse_driver.hpp"
#include "platform/retrace_clock.hpp"
#include "platform/screenshot.hpp"
#include "platform/sdl/sdl_keys.hpp"
#include "platform/sdl/sdl_tone.hpp"
#include "platform/sdl/sdl_window.hpp"
#include "platform/signals.hpp"
#include "platform/terminal/terminal_console.hpp"
#include "platform/timing.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace mv {

namespace {

// How long an idle input poll waits for the next event; an event ends the wait at once, so this
// only bounds how often an idle program wakes up.
constexpr int kIdleWait_ms = 100;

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
    RetraceClock retrace;
    int16_t knownX = -1, knownY = -1; // the driver's position as the host last left it
    double terminalDropped_s = 0;
    Machine* machine = nullptr;
    bool textRepeats = false; // the last key event was a repeat of a held key
    bool inputEnded = false;  // standard input ended while the console waited for a key
    bool consoleInWindow = false;
    bool windowClosed = false; // the user closed the window
    Settings settings;

    void CheckInterrupt() {
        if (const int signal = EndRequested(); signal != 0) EndProgram(ProgramEnd::Why::Interrupted, signal);
    }

    void Present(Machine& m) {
        if (windowOpen && m.vga.mode == DisplayMode::Graphics) return PresentGraphics(window, m);
        // With the console in the window the terminal still gets its text, as plain lines.
        ShowConsole(terminal, m);
        if (windowOpen) PresentConsole(window, m);
    }

    // The window at its start size; false with a line on standard error when it cannot be opened.
    bool OpenWindow(Machine& m) {
        std::string error;
        if (!OpenSdlWindow(window, error)) {
            std::fprintf(stderr, "moltivan: cannot open the window: %s\n", error.c_str());
            return false;
        }
        windowOpen = true;
        if (settings.scale > 0) {
            SDL_Rect usable{};
            if (const int taken = SetWindowFactor(window, settings.scale, usable); taken < settings.scale)
                std::fprintf(
                    stderr,
                    "moltivan: scale = %d does not fit the desktop (%d x %d usable); the window takes %d\r\n",
                    settings.scale, usable.w, usable.h, taken);
        }
        if (settings.fullscreen) ToggleFullScreen(window);
        MouseDropButtons(m.mouse);
        PrepareTone(tone);
        return true;
    }

    // After the run's end the window stays on the last console screen until a key, a click or the
    // close button; 0, or the signal that ended the wait.
    int WaitForDismissal(Machine& m) {
        SDL_SetWindowTitle(window.window, "moltivan - ended; a key or a click closes the window");
        window.dirty = true;
        for (;;) {
            if (const int signal = EndRequested(); signal != 0) return signal;
            PresentConsole(window, m);
            SDL_Event e;
            if (!SDL_WaitEventTimeout(&e, kIdleWait_ms)) continue;
            switch (e.type) {
            case SDL_QUIT:
            case SDL_MOUSEBUTTONDOWN: return 0;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) return 0;
                window.dirty = true;
                break;
            case SDL_KEYDOWN: {
                const SDL_Keycode key = e.key.keysym.sym;
                const bool modifier = key == SDLK_LSHIFT || key == SDLK_RSHIFT || key == SDLK_LCTRL ||
                                      key == SDLK_RCTRL || key == SDLK_LALT || key == SDLK_RALT ||
                                      key == SDLK_LGUI || key == SDLK_RGUI || key == SDLK_MODE;
                if (e.key.repeat || modifier) break;
                if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)) {
                    ToggleFullScreen(window);
                    break;
                }
                return 0;
            }
            default: break;
            }
        }
    }

    void MovePointer(Machine& m, int x, int y) {
        if (!SystemPointerMoved(window, x, y)) return;
        int sx = m.mouse.x, sy = m.mouse.y;
        WindowToScreen(window, x, y, sx, sy);
        MouseMoveTo(m.mouse, sx, sy);
        knownX = m.mouse.x, knownY = m.mouse.y;
    }

    // A screenshot; one line on standard error says which file, or why not, with the failure tone.
    void SaveScreenshot(Machine& m) {
        std::string message;
        if (mv::SaveScreenshot(m, message)) {
            std::fprintf(stderr, "moltivan: screenshot saved as %s\n", message.c_str());
            return;
        }
        std::fprintf(stderr, "moltivan: no screenshot: %s\n", message.c_str());
        StartTone(tone, kFailureTone_hz, kFailureTone_ticks / kTicksPerSecond);
    }

    void HandleWindowEvent(Machine& m, const SDL_WindowEvent& e) {
        if (e.event == SDL_WINDOWEVENT_CLOSE) {
            windowClosed = true;
            EndProgram(ProgramEnd::Why::WindowClosed);
        }
        if (e.event == SDL_WINDOWEVENT_FOCUS_LOST) MouseDropButtons(m.mouse);
        if (e.event == SDL_WINDOWEVENT_EXPOSED || e.event == SDL_WINDOWEVENT_SHOWN ||
            e.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.event == SDL_WINDOWEVENT_RESTORED)
            window.dirty = true;
    }

    // The window's own keys, which the program never sees: Alt+Enter for full screen, PrintScreen
    // (which most desktops take for themselves) and Ctrl+F5 as in DOSBox for a screenshot.
    bool HandleWindowKey(Machine& m, const SDL_KeyboardEvent& e) {
        const SDL_Keycode key = e.keysym.sym;
        if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.keysym.mod & KMOD_ALT)) {
            if (!e.repeat) ToggleFullScreen(window);
            return true;
        }
        if (key == SDLK_PRINTSCREEN || (key == SDLK_F5 && (e.keysym.mod & KMOD_CTRL))) {
            if (!e.repeat) SaveScreenshot(m);
            return true;
        }
        return false;
    }

    void Handle(Machine& m, const SDL_Event& e) {
        std::vector<std::string> keys;
        bool repeated = false;
        switch (e.type) {
        case SDL_QUIT: windowClosed = true; EndProgram(ProgramEnd::Why::WindowClosed);
        case SDL_WINDOWEVENT: HandleWindowEvent(m, e.window); break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: window.dirty = true; break;
        case SDL_KEYDOWN:
            if (HandleWindowKey(m, e.key)) break;
            // The text of a character key follows its key event and repeats with it.
            textRepeats = e.key.repeat != 0;
            if (std::string key = KeyOfKeyDown(e.key.keysym); !key.empty()) keys.push_back(std::move(key));
            repeated = textRepeats;
            break;
        case SDL_TEXTINPUT:
            AppendTextKeys(e.text.text, keys);
            repeated = textRepeats;
            break;
        // The text console has no pointer.
        case SDL_MOUSEMOTION:
            if (m.vga.mode == DisplayMode::Graphics) MovePointer(m, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (m.vga.mode != DisplayMode::Graphics) break;
            MovePointer(m, e.button.x, e.button.y);
            MousePress(m.mouse, ButtonBit(e.button.button));
            break;
        case SDL_MOUSEBUTTONUP:
            if (m.vga.mode != DisplayMode::Graphics) break;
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
        if (m.vga.mode == DisplayMode::Graphics && (m.mouse.x != knownX || m.mouse.y != knownY)) {
            WarpToScreen(window, m.mouse.x, m.mouse.y);
            knownX = m.mouse.x, knownY = m.mouse.y;
        }
    }

    void Pump(Machine& m) {
        Sync(m);
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(m, e);
    }

    // Waits until the monotonic time until_s, handling window events meanwhile. Each look at the
    // display connection costs system calls, so the window is waited on once for the whole
    // milliseconds left (an event ends the wait at once) and the rest is slept.
    void WaitUntil(Machine& m, double until_s) {
        bool waited = false;
        for (;;) {
            CheckInterrupt();
            const double left = until_s - MonotonicSeconds();
            if (left <= 0) break;
            const int wait_ms = std::min(static_cast<int>(left * 1000), kIdleWait_ms);
            if (windowOpen && wait_ms > 0) {
                Sync(m);
                SDL_Event e;
                if (SDL_WaitEventTimeout(&e, wait_ms)) {
                    Handle(m, e);
                    Pump(m);
                }
                waited = true;
            } else {
                SleepUntil(std::min(until_s, MonotonicSeconds() + 0.01));
            }
        }
        // A program running late still sees its events at every retrace.
        if (windowOpen && !waited) Pump(m);
    }
};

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
    SdlHostState& s = *s_;
    s.machine = &m;
    m.host = this;
    InstallSignalHandlers(true);
    // Started from a desktop, or with its input or output elsewhere, the program has no terminal to
    // show its console in: the console is drawn in the window, which then opens at once.
    const bool terminal = ::isatty(0) && ::isatty(1);
    const bool wanted =
        s.settings.console == kConsoleWindow || (s.settings.console == kConsoleAuto && !terminal);
    std::string error;
    if (wanted && s.settings.console == kConsoleAuto && !ReachDisplay(error)) {
        // No display to draw it on: the console stays in the terminal, as before.
    } else if (wanted && s.OpenWindow(m)) {
        s.consoleInWindow = true;
    }
    s.terminal.transcriptOnly = s.consoleInWindow;
    OpenTerminalConsole(s.terminal);
    RestartRetraceClock(s.retrace, m.vga.mode, MonotonicSeconds());
}

int SdlHost::Finish(Machine& m, const ProgramEnd& end, const std::string& note) {
    SdlHostState& s = *s_;
    if (s.finished) return 0;
    s.finished = true;
    const bool linger = s.windowOpen && s.consoleInWindow && !s.windowClosed && !s.failed &&
                        end.why != ProgramEnd::Why::Interrupted && m.vga.mode == DisplayMode::Text;
    if (s.windowOpen && !linger) CloseSdlWindow(s.window), s.windowOpen = false;
    CloseTone(s.tone);
    ShowConsole(s.terminal, m);
    CloseTerminalConsole(s.terminal, m);
    if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
    std::fflush(stdout);
    const int signal = linger ? s.WaitForDismissal(m) : 0;
    if (s.windowOpen) CloseSdlWindow(s.window), s.windowOpen = false;
    SDL_Quit();
    if (signal != 0) return 128 + signal;
    if (end.why == ProgramEnd::Why::Interrupted) return 128 + end.signal;
    return s_->failed || s_->inputEnded || end.why == ProgramEnd::Why::Error ? 1 : 0;
}

int SdlHost::Fail(Machine& m, const char* what) {
    s_->failed = true;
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
    s.WaitUntil(m, NextRetraceDue(s.retrace, MonotonicSeconds()).due_s);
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
    if (s_->windowOpen) return true;
    std::string error;
    if (ReachDisplay(error)) return true;
    std::fprintf(stderr, "moltivan: cannot open the window: %s\n", error.c_str());
    s_->failed = true;
    return false;
}

void SdlHost::ModeChanged(Machine& m) {
    SdlHostState& s = *s_;
    RestartRetraceClock(s.retrace, m.vga.mode, MonotonicSeconds());
    if (m.vga.mode == DisplayMode::Graphics) {
        ShowConsole(s.terminal, m);
        TerminalModeChanged(s.terminal, m);
        if (!s.windowOpen && !s.OpenWindow(m)) {
            s.failed = true;
            EndProgram(ProgramEnd::Why::Error);
        }
        // The window keeps its size and place; the graphics screen is drawn whole over the console.
        s.window.dirty = true;
        PresentGraphics(s.window, m);
    } else {
        if (s.windowOpen && !s.consoleInWindow) CloseSdlWindow(s.window), s.windowOpen = false;
        s.window.dirty = true;
        TerminalModeChanged(s.terminal, m);
    }
}

} // namespace mv
