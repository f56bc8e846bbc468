/*
 * Runs the program in a Win32 window. Present scales the changed parts of the screen into an
 * off-screen DIB section and copies them to the window, while Pump dispatches window messages that
 * become keys and mouse events for the machine. The calls that wait present first and then keep
 * pumping until their deadline, so the window stays responsive. Win32HostState carries what both
 * directions share, such as the bitmap, the dirty flag and the requests to close. Start has to
 * come before the other calls, and Finish takes down the window, the bitmap and the timer setting
 * once.
 */
#include "platform/win32/win32_host.hpp"

#include "platform/keyboard.hpp"
#include "platform/mouse_driver.hpp"
#include "platform/picture_fit.hpp"
#include "platform/retrace_clock.hpp"
#include "platform/screenshot.hpp"
#include "platform/timing.hpp"
#include "platform/win32/win32_keys.hpp"
#include "platform/win32/win32_tone.hpp"
#include "platform/window_buffer.hpp"

#include <windows.h>

#include <algorithm>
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

// Seconds on the performance counter, of which only differences mean anything. The frequency does
// not change while the system runs, so it is read once: at 10,000,000 counts a second, 25,000,000
// counts are 2.5 s.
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

// A press and its release map to the same bit, so the release clears what the press set.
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

} // namespace

// The window keeps a raw pointer to this object in its user data, so the object must stay at its
// address and outlive the window.
struct Win32HostState {
    Settings settings;
    Machine* machine = nullptr;
    HWND window = nullptr;
    HDC memory = nullptr;
    HBITMAP dib = nullptr;
    // The bitmap the memory DC was created with; it goes back in before the DC is deleted.
    HGDIOBJ oldBitmap = nullptr;
    // Pixel memory belonging to dib, valid only as long as dib exists.
    uint8_t* bits = nullptr;
    int dibWidth = 0, dibHeight = 0;
    BufferScales scales;
    PixelTable table;
    std::array<Rgb, 16> tableColours{};
    bool tableMade = false;
    bool dirty = true; // everything needs drawing again (new, resized, another mode)
    DisplayMode shownMode = DisplayMode::Text;
    ShownScreen shown;
    std::vector<uint8_t> consoleIndices;
    int16_t knownX = -1, knownY = -1; // the driver's position as the host last left it
    Win32Tone tone;
    RetraceClock retrace;
    // closeAsked records a request to close, keyAfterEnd a key or click made while ended is set,
    // and ended that the last screen is only being read. finished keeps Finish from running twice;
    // started says the timer setting must be undone.
    bool closeAsked = false, keyAfterEnd = false, ended = false, finished = false, started = false;
    bool fullScreen = false;
    // Placement and style of the normal window, meaningful only while fullScreen is set.
    WINDOWPLACEMENT placement{};
    LONG_PTR windowedStyle = 0;
    // The first half of a UTF-16 pair waiting for its second, or 0.
    wchar_t highSurrogate = 0;
    bool swallowTab = false;

    // An empty string means there is no key to pass on. Once the run has ended, a key reaches only
    // keyAfterEnd, not the machine.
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
        int x = 0, y = 0;
        // The casts to short keep the sign: during mouse capture a position left of the window
        // arrives as 0xFFFB, which must read as -5 and not as 65531.
        if (!AreaToScreen(Rect(), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)), x,
                          y))
            return;
        MouseMoveTo(machine->mouse, x, y);
        // Records the user's own move, so that SyncPointer does not take it for one by the program
        // and push the system's pointer around.
        knownX = machine->mouse.x, knownY = machine->mouse.y;
    }

    void ToggleFullScreen() {
        if (!fullScreen) {
            MONITORINFO monitor{};
            monitor.cbSize = sizeof monitor;
            // GetWindowPlacement requires length to be set. If either query fails, nothing has
            // changed yet and the window stays as it was.
            placement.length = sizeof placement;
            if (!::GetWindowPlacement(window, &placement) ||
                !::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor))
                return;
            // Saved before the frame bits are removed, for the way back. Windows applies a changed
            // frame style only after SetWindowPos with SWP_FRAMECHANGED, so both branches finish
            // with such a call.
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

    // A screenshot; the failure tone says when it could not be saved.
    void SaveScreenshot() {
        std::string message;
        // The mv:: prefix selects the free function; the bare name would find this member.
        if (machine != nullptr && !mv::SaveScreenshot(*machine, message))
            StartTone(tone, kFailureTone_hz, kFailureTone_ticks / kTicksPerSecond);
    }

    // WM_CHAR brings one UTF-16 unit at a time, so a character above 0xFFFF takes two calls. The
    // first only stores its half.
    void Character(wchar_t unit, LPARAM lParam) {
        char32_t c = unit;
        if (unit >= 0xD800 && unit < 0xDC00) {
            highSurrogate = unit;
            return;
        }
        if (unit >= 0xDC00 && unit < 0xE000) {
            // A second half without a first is dropped.
            if (highSurrogate == 0) return;
            // For 0xD83D and 0xDE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((static_cast<char32_t>(highSurrogate) - 0xD800) << 10) + (unit - 0xDC00);
        }
        highSurrogate = 0;
        if (swallowTab && c == U'\t') {
            swallowTab = false;
            return;
        }
        // Bit 30 of lParam is set when the key was already down, which marks an automatic repeat.
        Push(KeyOfCharacter(c), (lParam & (1 << 30)) != 0);
    }

    LRESULT KeyDown(UINT message, WPARAM wParam, LPARAM lParam) {
        const bool repeated = (lParam & (1 << 30)) != 0;
        // Bit 29 says Alt is held. Repeats are swallowed, or holding Alt+Enter would flip the
        // window back and forth.
        if (wParam == VK_RETURN && (lParam & (1 << 29))) {
            if (!repeated) ToggleFullScreen();
            return 0;
        }
        // The default procedure turns this into WM_CLOSE, which then takes the same path as the
        // close button.
        if (wParam == VK_F4 && message == WM_SYSKEYDOWN) // Alt+F4 closes the window
            return ::DefWindowProcW(window, message, wParam, lParam);
        if (wParam == VK_F5 && (::GetKeyState(VK_CONTROL) & 0x8000)) {
            if (!repeated) SaveScreenshot();
            return 0;
        }
        const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
        std::string key = KeyOfVirtualKey(static_cast<unsigned>(wParam), shift);
        // TranslateMessage also produces a WM_CHAR tab for this press. The flag makes Character
        // drop it, leaving Shift+Tab to the virtual key handled here.
        if (wParam == VK_TAB && shift) swallowTab = true;
        // Push ignores keys with an empty string, yet those should close the ended window as well.
        // Shift, Control and Alt alone are left out.
        if (ended && !repeated && wParam != VK_SHIFT && wParam != VK_CONTROL && wParam != VK_MENU)
            keyAfterEnd = true;
        Push(std::move(key), repeated);
        // System keys go on to Windows so that its own Alt combinations keep working. F10 is held
        // back because the default procedure would activate the window's menu.
        return message == WM_SYSKEYDOWN && wParam != VK_F10
                   ? ::DefWindowProcW(window, message, wParam, lParam)
                   : 0;
    }

    void MouseButton(UINT message, WPARAM wParam, LPARAM lParam, bool down) {
        // With the capture set, the release arrives even when it happens outside the window.
        if (down) ::SetCapture(window);
        // Moving first makes the press or release count at the place of the click.
        MovePointer(lParam);
        if (down && ended) keyAfterEnd = true;
        // The text console has no pointer.
        if (machine && machine->vga.mode == DisplayMode::Graphics)
            down ? MousePress(machine->mouse, ButtonBit(message))
                 : MouseRelease(machine->mouse, ButtonBit(message));
        // wParam lists the buttons still down, so the capture lasts until the last one is up:
        // releasing left while right is held keeps it.
        if (!down && !(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) ::ReleaseCapture();
    }

    void Paint() {
        PAINTSTRUCT paint;
        // BeginPaint and EndPaint run even without a bitmap, because they mark the area as
        // painted; otherwise Windows would keep sending WM_PAINT.
        HDC dc = ::BeginPaint(window, &paint);
        if (memory != nullptr) ::BitBlt(dc, 0, 0, dibWidth, dibHeight, memory, 0, 0, SRCCOPY);
        ::EndPaint(window, &paint);
    }

    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        // Only noted here. The default procedure would destroy the window at once, while Pump
        // still has messages to dispatch and Finish a window to take down.
        case WM_CLOSE: closeAsked = true; return 0;
        case WM_SYSKEYDOWN:
        case WM_KEYDOWN: return KeyDown(message, wParam, lParam);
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
        case WM_MBUTTONDOWN: MouseButton(message, wParam, lParam, true); return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: MouseButton(message, wParam, lParam, false); return 0;
        case WM_KILLFOCUS:
            // The release may go to another window once the focus is gone, so no button is left
            // held.
            if (machine) MouseDropButtons(machine->mouse);
            break;
        case WM_SETCURSOR:
            // The program draws its own pointer over the picture.
            if (LOWORD(lParam) == HTCLIENT) {
                ::SetCursor(nullptr);
                // TRUE stops further handling. Over the frame the message goes on, and Windows
                // shows its usual arrows there.
                return TRUE;
            }
            break;
        case WM_SIZE: dirty = true; break;
        // Claims the background is erased, which avoids a black flash before Paint covers the
        // whole client area.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: Paint(); return 0;
        default: break;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // CreateWindowExW hands over the state pointer here, before it returns, so window is set
        // early enough for the messages sent during creation. Messages that come even earlier find
        // no state and get the default handling.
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
        // These values stand if the work area cannot be read.
        RECT work{0, 0, 640, 480};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        constexpr DWORD style = WS_OVERLAPPEDWINDOW;
        // Adjusting an empty rectangle leaves just the frame: -8, -31, 8, 8 would mean 16 more
        // pixels in width and 39 in height.
        RECT frame{0, 0, 0, 0};
        ::AdjustWindowRect(&frame, style, FALSE);
        const int workWidth = static_cast<int>(work.right - work.left);
        const int workHeight = static_cast<int>(work.bottom - work.top);
        const int frameWidth = static_cast<int>(frame.right - frame.left);
        const int frameHeight = static_cast<int>(frame.bottom - frame.top);
        // A scale of 0 or less leaves the choice to WindowFactor.
        const int factor = settings.scale > 0
                               ? FittingFactor(settings.scale, workWidth, workHeight, frameWidth, frameHeight)
                               : WindowFactor(workWidth, workHeight);
        // Factor 2 with a frame of 16 x 39 gives 1296 x 999. In a work area of 1920 x 1040 that is
        // placed 312 from the left and 20 from the top; the max with 0 keeps a larger window's
        // title bar within reach.
        const int w = 640 * factor + frameWidth, h = 480 * factor + frameHeight;
        window = ::CreateWindowExW(0, kWindowClass, kTitle, style,
                                   static_cast<int>(work.left) + std::max(0, (workWidth - w) / 2),
                                   static_cast<int>(work.top) + std::max(0, (workHeight - h) / 2), w, h,
                                   nullptr, nullptr, instance, this);
        if (window == nullptr) return false;
        ::ShowWindow(window, SW_SHOW);
        ::SetForegroundWindow(window);
        // Comes after the window has its normal place, which ToggleFullScreen stores for the
        // return.
        if (settings.fullscreen) ToggleFullScreen();
        return true;
    }

    // GDI does not delete a bitmap while it is selected into a DC, so the old one goes back in
    // first. Calling this with nothing allocated does no harm.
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
        // An unchanged size keeps the bitmap and its picture, so small changes can be drawn over
        // it.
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
        // After FreeDib the size is 0 x 0, so the next call tries again.
        if (dib == nullptr) return false;
        memory = ::CreateCompatibleDC(nullptr);
        oldBitmap = ::SelectObject(memory, dib);
        bits = static_cast<uint8_t*>(pixels);
        dibWidth = w, dibHeight = h;
        // A new bitmap holds none of the picture yet.
        dirty = true;
        return true;
    }

    // Shows the rectangles of the DIB section the last drawing touched, or all of it.
    void Show(bool everything) {
        HDC dc = ::GetDC(window);
        if (everything)
            ::BitBlt(dc, 0, 0, dibWidth, dibHeight, memory, 0, 0, SRCCOPY);
        else
            for (const PictureRect& r : scales.drawn)
                ::BitBlt(dc, r.x, r.y, r.w, r.h, memory, r.x, r.y, SRCCOPY);
        ::ReleaseDC(window, dc);
    }

    // Draws what changed since the last time into the DIB section and shows it.
    void Present(Machine& m) {
        // Returns before any change is taken from the machine, so what changes while the window is
        // minimised is still pending when it comes back.
        if (window == nullptr || !FitDib()) return;
        if (m.vga.mode != shownMode) dirty = true;
        shownMode = m.vga.mode;
        if (!tableMade || !(m.vga.dac == tableColours)) {
            table = MakePixelTable(ArgbColours(m.vga), 4);
            tableColours = m.vga.dac;
            tableMade = true;
        }
        // Rows of 32-bit pixels need no padding, so the stride is exactly four bytes a pixel.
        const WindowBuffer buffer{bits, dibWidth * 4, dibWidth, dibHeight};
        // Read after FitDib, which may have set dirty.
        const bool everything = dirty;
        if (m.vga.mode == DisplayMode::Text) {
            if (!TakeConsoleToDraw(m, shown, everything)) return;
            // Blackens the margins too, which the scaled picture does not cover when the window
            // has another shape.
            std::memset(bits, 0, static_cast<size_t>(dibWidth) * dibHeight * 4);
            DrawRows(scales, table, ConsolePicture(m, consoleIndices), ScreenRows().set(), true, buffer);
        } else {
            // Entries are set only for the rows in rows; the others are not to be read.
            ChangedColumns columns;
            const ScreenRows rows = TakeRowsToDraw(m, shown, columns);
            if (rows.none() && !everything) return;
            ScreenIndexRows source;
            source.machine = &m;
            const IndexPicture picture{
                kScreenWidth, kScreenHeight, {nullptr, 0, ScreenIndexRow, &source}, m.vga.dac};
            if (everything) std::memset(bits, 0, static_cast<size_t>(dibWidth) * dibHeight * 4);
            // DrawColumns redraws only the changed columns; where it declines, whole rows are
            // drawn instead.
            if (everything || !DrawColumns(scales, table, picture, rows, columns, buffer))
                DrawRows(scales, table, picture, rows, everything, buffer);
        }
        Show(everything || m.vga.mode == DisplayMode::Text);
        dirty = false;
    }

    // The program placed the pointer: the system's pointer goes there too, while it is over the
    // window that has the focus, so that the next move starts from where the program's stands.
    void SyncPointer(Machine& m) {
        if (m.mouse.x == knownX && m.mouse.y == knownY) return;
        // Recorded before the checks below, so a placement made while another window has the focus
        // is not carried out later by surprise.
        knownX = m.mouse.x, knownY = m.mouse.y;
        if (::GetForegroundWindow() != window || m.vga.mode != DisplayMode::Graphics) return;
        POINT at{};
        RECT client{};
        ::GetCursorPos(&at);
        ::ScreenToClient(window, &at);
        ::GetClientRect(window, &client);
        if (!::PtInRect(&client, at)) return;
        double x = 0, y = 0;
        ScreenToArea(Rect(), m.mouse.x, m.mouse.y, x, y);
        POINT to{static_cast<LONG>(x), static_cast<LONG>(y)};
        ::ClientToScreen(window, &to);
        ::SetCursorPos(to.x, to.y);
    }

    // Handles every waiting message; a click on the close button ends the run.
    void Pump(Machine& m) {
        // Done before reading messages, so the system's pointer already stands where the program
        // put it.
        SyncPointer(m);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // TranslateMessage posts the WM_CHAR of a key press to the queue, and this same loop
            // picks it up.
            if (msg.message == WM_QUIT) closeAsked = true;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        // Ends the run outside the window procedure, after the queue is empty. Once ended is set,
        // the loop in Finish watches closeAsked instead.
        if (closeAsked && !ended) EndProgram(ProgramEnd::Why::WindowClosed);
    }

    // Sleeps until a message comes or ms milliseconds have passed.
    static void Sleep(DWORD ms) { ::MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT); }

    void WaitUntil(Machine& m, double until_s) {
        for (;;) {
            Pump(m);
            const double left = until_s - Now();
            if (left <= 0) break;
            // The cut to whole milliseconds avoids oversleeping: 16.7 ms left sleeps 16, and the
            // last 0.7 ms passes in rounds of Sleep(0) and Pump.
            Sleep(static_cast<DWORD>(left * 1000));
        }
    }
};

Win32Host::Win32Host(const Settings& settings) : s_(std::make_unique<Win32HostState>()) {
    s_->settings = settings;
    // The setting is a percentage: 50 becomes 0.5.
    s_->tone.volume = settings.volume / 100.0;
}

// Covers a run that ended without Finish, and counts it as an error. Finish still presents the
// machine, so the machine must be alive at this point.
Win32Host::~Win32Host() {
    if (s_->machine && !s_->finished) Finish(*s_->machine, {ProgramEnd::Why::Error});
}

bool Win32Host::Start(Machine& m) {
    s_->machine = &m;
    m.host = this;
    // Waits of a millisecond, as the retrace grid needs them.
    ::timeBeginPeriod(1);
    // Remembers that timeBeginPeriod needs its matching timeEndPeriod, even if Open fails below.
    s_->started = true;
    RestartRetraceClock(s_->retrace, m.vga.mode, Now());
    return s_->Open();
}

// Returns 1 for an error and 0 otherwise; a repeated call does nothing and returns 0.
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
    // Destroying the window still sends messages to Procedure, so the state has to be intact here.
    if (s.window != nullptr) ::DestroyWindow(s.window);
    s.window = nullptr;
    s.FreeDib();
    if (s.started) ::timeEndPeriod(1);
    return end.why == ProgramEnd::Why::Error ? 1 : 0;
}

double Win32Host::WallSeconds(Machine&) {
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    // Seconds since local midnight: 13:30:15.250 gives 48615.25.
    return t.wHour * 3600.0 + t.wMinute * 60.0 + t.wSecond + t.wMilliseconds / 1000.0;
}

void Win32Host::PollInput(Machine& m) {
    Win32HostState& s = *s_;
    s.Present(m);
    if (InInputWait(m)) {
        // Pump would move the system's pointer only after the sleep, up to kIdleWait_ms late.
        s.SyncPointer(m);
        Win32HostState::Sleep(kIdleWait_ms);
    }
    s.Pump(m);
}

void Win32Host::WaitRetrace(Machine& m) {
    Win32HostState& s = *s_;
    s.Present(m);
    // The due time is a fixed point on the clock, so time spent drawing shortens the wait instead
    // of adding to it.
    s.WaitUntil(m, NextRetraceDue(s.retrace, Now()).due_s);
}

void Win32Host::Pause(Machine& m, double pause_s) {
    s_->Present(m);
    // Now is read after Present, so drawing does not eat into the pause.
    s_->WaitUntil(m, Now() + pause_s);
}

// The sound runs on its own while the program is held for hold_s, which may be shorter or longer
// than sound_s.
void Win32Host::Tone(Machine& m, int tone_hz, int, double sound_s, double hold_s) {
    s_->Present(m);
    StartTone(s_->tone, tone_hz, sound_s);
    s_->WaitUntil(m, Now() + hold_s);
}

void Win32Host::ModeChanged(Machine& m) {
    Win32HostState& s = *s_;
    RestartRetraceClock(s.retrace, m.vga.mode, Now());
    // Present notices a different mode by itself; setting the same mode again needs this to be
    // redrawn in full.
    s.dirty = true;
    if (m.vga.mode == DisplayMode::Graphics) {
        MouseDropButtons(m.mouse);
        PrepareTone(s.tone);
    }
    s.Present(m);
}

} // namespace mv
