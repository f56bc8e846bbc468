#include "platform/win32/win32_host.hpp"

#include "platform/console_font.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse_driver.hpp"
#include "platform/pixel_rows.hpp"
#include "platform/png.hpp"
#include "platform/render.hpp"
#include "platform/scaler.hpp"
#include "platform/sdl/picture_fit.hpp"
#include "platform/vga.hpp"
#include "platform/win32/win32_keys.hpp"
#include "platform/win32/win32_tone.hpp"

#include <windows.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace mv {

namespace {

constexpr wchar_t kWindowClass[] = L"moltivan";
constexpr wchar_t kTitle[] = L"moltivan";
constexpr wchar_t kEndedTitle[] = L"moltivan - ended; a key or a click closes the window";
// How long an idle input poll sleeps at most; any message ends the wait at once.
constexpr DWORD kIdleWait_ms = 100;
constexpr double kGraphicsRetrace_hz = 60, kTextRetrace_hz = 70;

double Now() {
    static const double period = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return 1.0 / static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER c;
    ::QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) * period;
}

uint16_t ButtonBit(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: return 1;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return 2;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: return 4;
    default: return 0;
    }
}

// A row of the console's 80 x 25 cells as colour indices, 8 x 16 pixels a cell.
struct ConsoleIndexRows {
    const Console* console = nullptr;
    std::array<uint8_t, kConsolePixelWidth> row{};
};

const uint8_t* ConsoleIndexRow(void* context, int y) {
    auto& rows = *static_cast<ConsoleIndexRows*>(context);
    const int cellRow = y / 16, line = y % 16;
    for (int col = 0; col < kConsoleColumns; ++col) {
        const ConsoleCell cell = rows.console->cells[static_cast<size_t>(cellRow * kConsoleColumns + col)];
        const auto fg = static_cast<uint8_t>(cell.attr & 15), bg = static_cast<uint8_t>((cell.attr >> 4) & 7);
        const uint8_t bits = kConsoleFont[static_cast<size_t>(cell.ch) * 16 + static_cast<size_t>(line)];
        for (int b = 0; b < 8; ++b)
            rows.row[static_cast<size_t>(col * 8 + b)] = (bits & (0x80 >> b)) ? fg : bg;
    }
    return rows.row.data();
}

// What the pointer looked like when it was drawn: a change needs its rows drawn again.
struct ShownPointer {
    bool visible = false;
    int16_t x = 0, y = 0, hotX = 0, hotY = 0;
    std::array<uint16_t, 16> screenMask{}, cursorMask{};
    bool operator==(const ShownPointer&) const = default;
};

ShownPointer PointerOf(const MouseDriver& d) {
    ShownPointer p;
    p.visible = MouseVisible(d);
    if (!p.visible) return p;
    p.x = d.x, p.y = d.y, p.hotX = d.hotX, p.hotY = d.hotY;
    p.screenMask = d.screenMask, p.cursorMask = d.cursorMask;
    return p;
}

void AddPointerRows(std::bitset<kScreenHeight>& rows, const ShownPointer& p) {
    if (!p.visible) return;
    const int top = p.y - p.hotY;
    for (int y = std::max(top, 0); y <= std::min(top + 15, kScreenHeight - 1); ++y)
        rows.set(static_cast<size_t>(y));
}

} // namespace

struct Win32HostState {
    Settings settings;
    Machine* machine = nullptr;
    HWND window = nullptr;
    HDC memory = nullptr;
    HBITMAP dib = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    uint8_t* bits = nullptr;
    int dibWidth = 0, dibHeight = 0;
    Scale scale;
    PixelTable table;
    std::array<Rgb, 16> tableColours{};
    bool tableMade = false;
    bool dirty = true;
    DisplayMode shownMode = DisplayMode::Text;
    uint64_t shownConsole = ~uint64_t{0};
    ShownPointer shownPointer;
    int16_t knownX = -1, knownY = -1; // the driver's position as the host last left it
    Win32Tone tone;
    double gridOrigin_s = 0, retrace_hz = kTextRetrace_hz;
    int64_t lastRetrace = 0;
    bool closeAsked = false, keyAfterEnd = false, ended = false, finished = false, started = false;
    bool fullScreen = false;
    WINDOWPLACEMENT placement{};
    LONG_PTR windowedStyle = 0;
    wchar_t highSurrogate = 0;
    bool swallowTab = false;

    void Push(std::string key, bool repeated) {
        if (key.empty() || machine == nullptr) return;
        if (ended) {
            keyAfterEnd = true;
            return;
        }
        repeated ? PushRepeatedKey(*machine, std::move(key)) : PushKey(*machine, std::move(key));
    }

    // The picture's rectangle in the window's client area.
    PictureRect Rect() const { return FitPicture(dibWidth, dibHeight); }

    void MovePointer(LPARAM lParam) {
        if (machine == nullptr || dibWidth <= 0 || machine->vga.mode != DisplayMode::Graphics) return;
        const PictureRect r = Rect();
        if (r.w <= 0 || r.h <= 0) return;
        const int x = static_cast<short>(LOWORD(lParam)) - r.x, y = static_cast<short>(HIWORD(lParam)) - r.y;
        MouseMoveTo(machine->mouse, std::clamp(x * kScreenWidth / r.w, 0, kScreenWidth - 1),
                    std::clamp(y * kScreenHeight / r.h, 0, kScreenHeight - 1));
        knownX = machine->mouse.x, knownY = machine->mouse.y;
    }

    void ToggleFullScreen() {
        if (!fullScreen) {
            MONITORINFO monitor{};
            monitor.cbSize = sizeof monitor;
            placement.length = sizeof placement;
            if (!::GetWindowPlacement(window, &placement) ||
                !::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor))
                return;
            windowedStyle = ::GetWindowLongPtrW(window, GWL_STYLE);
            ::SetWindowLongPtrW(window, GWL_STYLE, (windowedStyle & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
            const RECT& m = monitor.rcMonitor;
            ::SetWindowPos(window, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                           SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        } else {
            ::SetWindowLongPtrW(window, GWL_STYLE, windowedStyle);
            ::SetWindowPlacement(window, &placement);
            ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        }
        fullScreen = !fullScreen;
        dirty = true;
    }

    void SaveScreenshot() {
        if (machine == nullptr) return;
        const Frame f = RenderScreen(*machine);
        for (int n = 1; n < 1000; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "moltivan-%03d.png", n);
            const std::string path = machine->directory + "/" + name;
            if (::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
            WritePngRgb(path, f.width, f.height, f.pixels.data());
            return;
        }
    }

    void Character(wchar_t unit, LPARAM lParam) {
        char32_t c = unit;
        if (unit >= 0xD800 && unit < 0xDC00) {
            highSurrogate = unit;
            return;
        }
        if (unit >= 0xDC00 && unit < 0xE000) {
            if (highSurrogate == 0) return;
            c = 0x10000 + ((static_cast<char32_t>(highSurrogate) - 0xD800) << 10) + (unit - 0xDC00);
        }
        highSurrogate = 0;
        if (swallowTab && c == U'\t') {
            swallowTab = false;
            return;
        }
        Push(KeyOfCharacter(c), (lParam & (1 << 30)) != 0);
    }

    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_CLOSE: closeAsked = true; return 0;
        case WM_SYSKEYDOWN:
        case WM_KEYDOWN: {
            const bool repeated = (lParam & (1 << 30)) != 0;
            if (wParam == VK_RETURN && (lParam & (1 << 29))) {
                if (!repeated) ToggleFullScreen();
                return 0;
            }
            if (wParam == VK_F4 && message == WM_SYSKEYDOWN) break; // Alt+F4 closes the window
            if (wParam == VK_F5 && (::GetKeyState(VK_CONTROL) & 0x8000)) {
                if (!repeated) SaveScreenshot();
                return 0;
            }
            const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
            std::string key = KeyOfVirtualKey(static_cast<unsigned>(wParam), shift);
            if (wParam == VK_TAB && shift) swallowTab = true;
            if (ended && !repeated && wParam != VK_SHIFT && wParam != VK_CONTROL && wParam != VK_MENU)
                keyAfterEnd = true;
            Push(std::move(key), repeated);
            return message == WM_SYSKEYDOWN && wParam != VK_F10
                       ? ::DefWindowProcW(window, message, wParam, lParam)
                       : 0;
        }
        case WM_SYSKEYUP:
        case WM_KEYUP:
            // PrintScreen arrives only as its release.
            if (wParam == VK_SNAPSHOT) SaveScreenshot();
            break;
        case WM_CHAR: Character(static_cast<wchar_t>(wParam), lParam); return 0;
        case WM_SYSCHAR: return 0; // no beep for Alt+Enter
        case WM_MOUSEMOVE: MovePointer(lParam); return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            ::SetCapture(window);
            MovePointer(lParam);
            if (ended) keyAfterEnd = true;
            if (machine) MousePress(machine->mouse, ButtonBit(message));
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            MovePointer(lParam);
            if (machine) MouseRelease(machine->mouse, ButtonBit(message));
            if (!(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) ::ReleaseCapture();
            return 0;
        case WM_KILLFOCUS:
            if (machine) MouseDropButtons(machine->mouse);
            break;
        case WM_SETCURSOR:
            // The program draws its own pointer over the picture.
            if (LOWORD(lParam) == HTCLIENT) {
                ::SetCursor(nullptr);
                return TRUE;
            }
            break;
        case WM_SIZE: dirty = true; break;
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(window, &paint);
            if (memory != nullptr) ::BitBlt(dc, 0, 0, dibWidth, dibHeight, memory, 0, 0, SRCCOPY);
            ::EndPaint(window, &paint);
            return 0;
        }
        default: break;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* s = static_cast<Win32HostState*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            s->window = hwnd;
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
        }
        auto* s = reinterpret_cast<Win32HostState*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        return s ? s->Message(message, wParam, lParam) : ::DefWindowProcW(hwnd, message, wParam, lParam);
    }

    bool Open() {
        HINSTANCE instance = ::GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
        windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
        windowClass.lpszClassName = kWindowClass;
        ::RegisterClassExW(&windowClass);
        RECT work{0, 0, 640, 480};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        constexpr DWORD style = WS_OVERLAPPEDWINDOW;
        RECT frame{0, 0, 0, 0};
        ::AdjustWindowRect(&frame, style, FALSE);
        const int workWidth = static_cast<int>(work.right - work.left);
        const int workHeight = static_cast<int>(work.bottom - work.top);
        const int frameWidth = static_cast<int>(frame.right - frame.left);
        const int frameHeight = static_cast<int>(frame.bottom - frame.top);
        const int fitting =
            std::max(1, std::min((workWidth - frameWidth) / 640, (workHeight - frameHeight) / 480));
        const int factor = std::clamp(settings.scale > 0 ? settings.scale : fitting, 1, fitting);
        const int w = 640 * factor + frameWidth, h = 480 * factor + frameHeight;
        window = ::CreateWindowExW(0, kWindowClass, kTitle, style,
                                   static_cast<int>(work.left) + std::max(0, (workWidth - w) / 2),
                                   static_cast<int>(work.top) + std::max(0, (workHeight - h) / 2), w, h,
                                   nullptr, nullptr, instance, this);
        if (window == nullptr) return false;
        ::ShowWindow(window, SW_SHOW);
        ::SetForegroundWindow(window);
        if (settings.fullscreen) ToggleFullScreen();
        return true;
    }

    void FreeDib() {
        if (memory != nullptr) {
            ::SelectObject(memory, oldBitmap);
            ::DeleteDC(memory);
        }
        if (dib != nullptr) ::DeleteObject(dib);
        memory = nullptr, dib = nullptr, bits = nullptr;
        dibWidth = dibHeight = 0;
    }

    // The DIB section as large as the client area; false while the window has no area.
    bool FitDib() {
        RECT client{};
        ::GetClientRect(window, &client);
        const int w = client.right - client.left, h = client.bottom - client.top;
        if (w <= 0 || h <= 0) return false;
        if (w == dibWidth && h == dibHeight && dib != nullptr) return true;
        FreeDib();
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h; // top-down, as the scaler writes
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* pixels = nullptr;
        dib = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        if (dib == nullptr) return false;
        memory = ::CreateCompatibleDC(nullptr);
        oldBitmap = ::SelectObject(memory, dib);
        bits = static_cast<uint8_t*>(pixels);
        dibWidth = w, dibHeight = h;
        dirty = true;
        return true;
    }

    // Draws what changed since the last time into the DIB section and shows those rows.
    void Present(Machine& m) {
        if (window == nullptr || !FitDib()) return;
        const bool graphics = m.vga.mode == DisplayMode::Graphics;
        if (m.vga.mode != shownMode) dirty = true;
        std::bitset<kScreenHeight> rows;
        if (graphics) rows = TakeChangedRows(m.vga);
        if (!(m.vga.dac == tableColours) || !tableMade) {
            table = MakePixelTable(ArgbColours(m.vga), 4);
            tableColours = m.vga.dac;
            tableMade = true;
            if (!graphics) dirty = true;
            AddPointerRows(rows, shownPointer);
        }
        const ShownPointer pointer = graphics ? PointerOf(m.mouse) : ShownPointer{};
        if (!(pointer == shownPointer)) {
            AddPointerRows(rows, shownPointer);
            AddPointerRows(rows, pointer);
            shownPointer = pointer;
        }
        if (!graphics && m.console.generation != shownConsole) dirty = true;
        const int height = graphics ? kScreenHeight : kConsolePixelHeight;
        if (dirty) rows.set();
        if (rows.none()) return;
        ScreenIndexRows screen;
        screen.machine = &m;
        ConsoleIndexRows console;
        console.console = &m.console;
        const IndexRows source = graphics ? IndexRows{nullptr, 0, ScreenIndexRow, &screen}
                                          : IndexRows{nullptr, 0, ConsoleIndexRow, &console};
        const PictureRect r = Rect();
        const Scale& s = ScaleFor(scale, kScreenWidth, height, r.w, r.h);
        if (dirty) std::memset(bits, 0, static_cast<size_t>(dibWidth) * dibHeight * 4);
        const PixelTarget target{bits, dibWidth * 4, r.x, r.y};
        HDC dc = ::GetDC(window);
        // Runs of changed rows whose output rows meet (a filtered row shows two source rows) are
        // drawn and shown as one.
        int first = 0, end = 0;
        const auto draw = [&] {
            if (end <= first) return;
            ScaleRows(s, table, source, first, end - first, target);
            if (!dirty) ::BitBlt(dc, r.x, r.y + first, r.w, end - first, memory, r.x, r.y + first, SRCCOPY);
        };
        for (int y = 0; y < height;) {
            if (!rows.test(static_cast<size_t>(y))) {
                ++y;
                continue;
            }
            int runEnd = y;
            while (runEnd < height && rows.test(static_cast<size_t>(runEnd))) ++runEnd;
            int outFirst = 0, outCount = 0;
            OutputRows(s, y, runEnd - y, outFirst, outCount);
            if (outCount > 0) {
                if (outFirst > end) {
                    draw();
                    first = outFirst;
                }
                end = outFirst + outCount;
            }
            y = runEnd;
        }
        draw();
        if (dirty) ::BitBlt(dc, 0, 0, dibWidth, dibHeight, memory, 0, 0, SRCCOPY);
        ::ReleaseDC(window, dc);
        dirty = false;
        shownMode = m.vga.mode;
        shownConsole = m.console.generation;
    }

    // The program placed the pointer: the system's pointer goes there too, while it is over the
    // window that has the focus, so that the next move starts from where the program's stands.
    void SyncPointer(Machine& m) {
        if (m.mouse.x == knownX && m.mouse.y == knownY) return;
        knownX = m.mouse.x, knownY = m.mouse.y;
        if (::GetForegroundWindow() != window || m.vga.mode != DisplayMode::Graphics) return;
        POINT at{};
        RECT client{};
        ::GetCursorPos(&at);
        ::ScreenToClient(window, &at);
        ::GetClientRect(window, &client);
        if (!::PtInRect(&client, at)) return;
        const PictureRect r = Rect();
        POINT to{r.x + (m.mouse.x * r.w + r.w / 2) / kScreenWidth,
                 r.y + (m.mouse.y * r.h + r.h / 2) / kScreenHeight};
        ::ClientToScreen(window, &to);
        ::SetCursorPos(to.x, to.y);
    }

    // Handles every waiting message; a click on the close button ends the run.
    void Pump(Machine& m) {
        SyncPointer(m);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) closeAsked = true;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (closeAsked && !ended) EndProgram(ProgramEnd::Why::WindowClosed);
    }

    // Sleeps until a message comes or ms milliseconds have passed.
    static void Sleep(DWORD ms) { ::MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT); }

    void WaitUntil(Machine& m, double until_s) {
        for (;;) {
            Pump(m);
            const double left = until_s - Now();
            if (left <= 0) break;
            Sleep(static_cast<DWORD>(left * 1000));
        }
    }
};

Win32Host::Win32Host(const Settings& settings) : s_(std::make_unique<Win32HostState>()) {
    s_->settings = settings;
    s_->tone.volume = settings.volume / 100.0;
}

Win32Host::~Win32Host() {
    if (s_->machine && !s_->finished) Finish(*s_->machine, {ProgramEnd::Why::Error});
}

bool Win32Host::Start(Machine& m) {
    s_->machine = &m;
    m.host = this;
    // Waits of a millisecond, as the retrace grid needs them.
    ::timeBeginPeriod(1);
    s_->started = true;
    s_->gridOrigin_s = Now();
    s_->lastRetrace = 0;
    s_->retrace_hz = m.vga.mode == DisplayMode::Graphics ? kGraphicsRetrace_hz : kTextRetrace_hz;
    return s_->Open();
}

int Win32Host::Finish(Machine& m, const ProgramEnd& end) {
    Win32HostState& s = *s_;
    if (s.finished) return 0;
    s.finished = true;
    CloseTone(s.tone);
    if (s.window != nullptr && end.why != ProgramEnd::Why::WindowClosed && !s.closeAsked) {
        // The last screen stays until the user is done reading it.
        s.ended = true;
        s.Present(m);
        ::SetWindowTextW(s.window, kEndedTitle);
        while (!s.closeAsked && !s.keyAfterEnd) {
            Win32HostState::Sleep(INFINITE);
            s.Present(m);
            s.Pump(m);
        }
    }
    if (s.window != nullptr) ::DestroyWindow(s.window);
    s.window = nullptr;
    s.FreeDib();
    if (s.started) ::timeEndPeriod(1);
    return end.why == ProgramEnd::Why::Error ? 1 : 0;
}

double Win32Host::WallSeconds(Machine&) {
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    return t.wHour * 3600.0 + t.wMinute * 60.0 + t.wSecond + t.wMilliseconds / 1000.0;
}

void Win32Host::PollInput(Machine& m) {
    Win32HostState& s = *s_;
    s.Present(m);
    if (InInputWait(m)) {
        s.SyncPointer(m);
        Win32HostState::Sleep(kIdleWait_ms);
    }
    s.Pump(m);
}

void Win32Host::WaitRetrace(Machine& m) {
    Win32HostState& s = *s_;
    s.Present(m);
    // A step that ran late by less than a frame takes the retrace it missed at once, so an animation
    // keeps 60 steps a second on average; after a longer gap the next retrace is the next from now.
    const double position = (Now() - s.gridOrigin_s) * s.retrace_hz;
    int64_t slot = s.lastRetrace + 1;
    if (position >= static_cast<double>(slot + 1)) slot = static_cast<int64_t>(std::floor(position)) + 1;
    s.lastRetrace = slot;
    s.WaitUntil(m, s.gridOrigin_s + static_cast<double>(slot) / s.retrace_hz);
}

void Win32Host::Pause(Machine& m, double pause_s) {
    s_->Present(m);
    s_->WaitUntil(m, Now() + pause_s);
}

void Win32Host::Tone(Machine& m, int tone_hz, int, double sound_s, double hold_s) {
    s_->Present(m);
    StartTone(s_->tone, tone_hz, sound_s);
    s_->WaitUntil(m, Now() + hold_s);
}

void Win32Host::ModeChanged(Machine& m) {
    Win32HostState& s = *s_;
    s.gridOrigin_s = Now();
    s.lastRetrace = 0;
    s.retrace_hz = m.vga.mode == DisplayMode::Graphics ? kGraphicsRetrace_hz : kTextRetrace_hz;
    s.dirty = true;
    if (m.vga.mode == DisplayMode::Graphics) {
        MouseDropButtons(m.mouse);
        PrepareTone(s.tone);
    }
    s.Present(m);
}

} // namespace mv
