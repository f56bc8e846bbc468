/*
 * Opens, draws and closes the SDL window and converts between its coordinates and the 640 x 480
 * screen. OpenSdlWindow reaches the display, creates the window and picks a GPU or surface
 * presenter, through which drawing then goes. Opening, resizing by a factor and switching full
 * screen set the dirty flag; the next PresentGraphics or PresentConsole then redraws the whole
 * picture and clears it. The pointer's last place is kept in desktop coordinates, so that a warp
 * made here is not taken for a movement of the mouse.
 */
#include "platform/sdl/sdl_window.hpp"

#include "platform/mouse_driver.hpp"
#include "platform/render.hpp"
#include "platform/sdl/display_lost.hpp"
#include "platform/sdl/quiet_errors.hpp"
#include "platform/vga.hpp"

#include <algorithm>
#include <cstdio>

namespace mv {

namespace {

// The window's drawable size in pixels.
void DrawableSize(const SdlWindow& w, int& width, int& height) {
    // Both stay 0 while there is no presenter, and WarpToScreen gives up on that.
    width = height = 0;
    if (w.presenter) w.presenter->DrawableSize(width, height);
}

} // namespace

// SDL_MapRGB wants 8-bit colour parts, so the 6-bit palette values are scaled first. The table
// fits this pixel format only and has to be made again for another.
PixelTable PixelTableOf(const SDL_PixelFormat* format, const std::array<Rgb, 16>& colours) {
    std::array<uint32_t, 16> pixels{};
    for (size_t i = 0; i < 16; ++i)
        pixels[i] =
            SDL_MapRGB(format, Scale6To8(colours[i].r), Scale6To8(colours[i].g), Scale6To8(colours[i].b));
    return MakePixelTable(pixels, format->BytesPerPixel);
}

// The hints come before the video subsystem starts, since SDL reads some of them only then.
// Success leaves the subsystem running, for CloseSdlWindow to quit; on failure it is not left
// running.
bool ReachDisplay(std::string& error) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // Ctrl+C belongs to the terminal console
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The window surface goes straight to the display, not through an OpenGL texture of SDL's.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ForgiveLateWakeups();
    const QuietErrors quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // SDL falls back to a window nobody can see when there is no display; that is no window at all.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // A driver named in SDL_VIDEODRIVER is accepted even if it shows nothing, so a run with
    // SDL_VIDEODRIVER=dummy still gets its window.
    if ((driver == "offscreen" || driver == "dummy") && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        const char* display =
            SDL_getenv("WAYLAND_DISPLAY") ? SDL_getenv("WAYLAND_DISPLAY") : SDL_getenv("DISPLAY");
        error = display ? "cannot connect to the display " + std::string(display)
                        : "no display (DISPLAY or WAYLAND_DISPLAY is not set)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    WatchDisplayConnection();
    return true;
}

bool OpenSdlWindow(SdlWindow& w, std::string& error) {
    if (!ReachDisplay(error)) return false;
    SDL_Rect usable{0, 0, 640, 480};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 640, 480};
    const int factor = WindowFactor(usable.w, usable.h);
    w.window = SDL_CreateWindow("moltivan", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * factor,
                                480 * factor, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (w.window == nullptr) {
        // Copied before CloseSdlWindow, whose SDL calls could replace the message.
        error = SDL_GetError();
        CloseSdlWindow(w);
        return false;
    }
    SDL_SetWindowMinimumSize(w.window, 320, 240);
    PresenterChoice choice;
    {
        const QuietErrors quiet;
        choice = ChoosePresenter(w.window, w.presenterWish);
    }
    w.kind = choice.presenter;
    w.presenter = w.kind == Presenter::Gpu ? OpenGpuPresenter(w.window, choice.renderer, error)
                                           : OpenSurfacePresenter(w.window, error);
    if (!w.presenter) {
        CloseSdlWindow(w);
        return false;
    }
    if (w.verbose)
        std::fprintf(stderr, "moltivan: %s presenter: %s\r\n", w.kind == Presenter::Gpu ? "gpu" : "surface",
                     choice.why.c_str());
    // Nothing has been drawn into the new window yet, so the record of what it shows starts empty
    // and the first drawing covers everything.
    w.shown = {};
    w.dirty = true;
    // The resting pointer's place is noted now, so that the event SDL sends when the window
    // appears under it compares as equal in SystemPointerMoved.
    SDL_GetGlobalMouseState(&w.systemX, &w.systemY);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    SDL_RaiseWindow(w.window);
    return true;
}

// The presenter draws through the window, so it goes first. The checks let this run after an
// opening that failed midway, or a second time.
void CloseSdlWindow(SdlWindow& w) {
    w.presenter.reset();
    if (w.window) SDL_DestroyWindow(w.window);
    w.window = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void PresentGraphics(SdlWindow& w, Machine& m) {
    if (w.window == nullptr) return;
    ChangedColumns columns;
    ScreenRows rows = TakeRowsToDraw(m, w.shown, columns);
    // A dirty window needs its rows even when the screen itself has not changed, for instance
    // after a resize.
    if (w.dirty) rows.set();
    if (rows.none() || !w.presenter) return;
    ScreenIndexRows source;
    source.machine = &m;
    // The picture holds no pixel array: its rows come from ScreenIndexRow with source as the
    // context, so source and m must live until the presenter returns.
    const IndexPicture picture{kScreenWidth, kScreenHeight, {nullptr, 0, ScreenIndexRow, &source}, m.vga.dac};
    if (w.dirty)
        w.presenter->PresentRows(picture, rows, true);
    else
        w.presenter->PresentColumns(picture, rows, columns);
    w.dirty = false;
}

void PresentConsole(SdlWindow& w, const Machine& m) {
    if (w.window == nullptr || !w.presenter || !TakeConsoleToDraw(m, w.shown, w.dirty)) return;
    // The console is drawn whole, with no choice of rows. Its indices go into a buffer kept in w,
    // so the picture's data outlasts this statement.
    w.presenter->PresentRows(ConsolePicture(m, w.consoleIndices), ScreenRows().set(), true);
    w.dirty = false;
}

// Needs an open window, as the handle goes to SDL unchecked.
void ToggleFullScreen(SdlWindow& w) {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the bit of plain full screen too, so a nonzero result
    // covers both kinds.
    const bool full = (SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    const bool x11 = SDL_GetCurrentVideoDriver() && std::string(SDL_GetCurrentVideoDriver()) == "x11";
    if (!full) {
        // Place and size are saved before the window is moved; taken later, they would be those of
        // the full display and the way back would be lost.
        SDL_GetWindowPosition(w.window, &w.windowed.x, &w.windowed.y);
        SDL_GetWindowSize(w.window, &w.windowed.w, &w.windowed.h);
        SDL_Rect display{};
        if (x11 && SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(w.window), 0), &display) == 0) {
            SDL_SetWindowPosition(w.window, display.x, display.y);
            SDL_SetWindowSize(w.window, display.w, display.h);
        }
        SDL_SetWindowFullscreen(w.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(w.window, 0);
        // A width or height of 0 means that no place was saved, and then SDL's own restored size
        // stands.
        if (x11 && w.windowed.w > 0 && w.windowed.h > 0) {
            SDL_SetWindowSize(w.window, w.windowed.w, w.windowed.h);
            SDL_SetWindowPosition(w.window, w.windowed.x, w.windowed.y);
        }
    }
    w.dirty = true;
}

int SetWindowFactor(SdlWindow& w, int factor, SDL_Rect& usable) {
    // The requested size stands in for the usable area if SDL cannot tell it. A failed display
    // lookup is negative, and max turns it into display 0.
    usable = {0, 0, 640 * factor, 480 * factor};
    SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(w.window), 0), &usable);
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(w.window, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    // The borders count against the usable area: with 2 pixels left and 2 right, a factor of 2
    // takes 1284 pixels of width, not 1280. The factor may come out smaller than asked, so callers
    // must go by the returned one.
    factor = FittingFactor(factor, usable.w, usable.h, left + right, top + bottom);
    SDL_SetWindowSize(w.window, 640 * factor, 480 * factor);
    SDL_SetWindowPosition(w.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    w.dirty = true;
    return factor;
}

// Window coordinates and drawable pixels differ on high-density displays, so the point is scaled
// before it is placed in the picture: in a 640 wide window with 1280 pixels, x = 100 becomes 200.
// With an empty window screenX and screenY are left untouched.
void WindowToScreen(const SdlWindow& w, int x, int y, int& screenX, int& screenY) {
    int windowWidth = 1, windowHeight = 1, outputWidth = 1, outputHeight = 1;
    SDL_GetWindowSize(w.window, &windowWidth, &windowHeight);
    DrawableSize(w, outputWidth, outputHeight);
    if (windowWidth <= 0 || windowHeight <= 0) return;
    AreaToScreen(FitPicture(outputWidth, outputHeight), static_cast<double>(x) * outputWidth / windowWidth,
                 static_cast<double>(y) * outputHeight / windowHeight, screenX, screenY);
}

void WarpToScreen(SdlWindow& w, int screenX, int screenY) {
    int globalX = 0, globalY = 0, left = 0, top = 0, windowWidth = 1, windowHeight = 1;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    SDL_GetWindowPosition(w.window, &left, &top);
    SDL_GetWindowSize(w.window, &windowWidth, &windowHeight);
    const bool over =
        globalX >= left && globalX < left + windowWidth && globalY >= top && globalY < top + windowHeight;
    // The desktop pointer is only taken along while the user works in the window.
    if (!over || SDL_GetKeyboardFocus() != w.window) return;
    int outputWidth = 1, outputHeight = 1;
    DrawableSize(w, outputWidth, outputHeight);
    if (outputWidth <= 0 || outputHeight <= 0) return;
    double px = 0, py = 0;
    // The way of WindowToScreen in reverse: first to drawable pixels, then to window coordinates,
    // where pixel 200 of 1280 in a 640 wide window is x = 100.
    ScreenToArea(FitPicture(outputWidth, outputHeight), screenX, screenY, px, py);
    const int x = static_cast<int>(px * windowWidth / outputWidth);
    const int y = static_cast<int>(py * windowHeight / outputHeight);
    SDL_WarpMouseInWindow(w.window, x, y);
    // Noted as the last known place, so that the motion event the warp itself causes is not
    // reported as a movement.
    w.systemX = left + x, w.systemY = top + y;
}

// Event coordinates count from the window's corner, so its position is added: x = 20 in a window
// at 300 compares as 320. A real movement is also recorded, and the same point reported again
// gives false.
bool SystemPointerMoved(SdlWindow& w, int x, int y) {
    int left = 0, top = 0;
    SDL_GetWindowPosition(w.window, &left, &top);
    if (left + x == w.systemX && top + y == w.systemY) return false;
    w.systemX = left + x, w.systemY = top + y;
    return true;
}

} // namespace mv
