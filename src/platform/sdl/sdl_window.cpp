#include "platform/sdl/sdl_window.hpp"

#include "platform/mouse_driver.hpp"
#include "platform/render.hpp"
#include "platform/sdl/quiet_errors.hpp"
#include "platform/vga.hpp"

#include <algorithm>
#include <cstdio>

namespace mv {

namespace {

PointerLook LookOf(const MouseDriver& d) {
    PointerLook look;
    look.visible = MouseVisible(d);
    if (!look.visible) return look;
    look.x = d.x, look.y = d.y, look.hotX = d.hotX, look.hotY = d.hotY;
    look.screenMask = d.screenMask, look.cursorMask = d.cursorMask;
    return look;
}

// The rows a pointer look covers on the screen.
void AddPointerRows(ScreenRows& rows, const PointerLook& look) {
    if (!look.visible) return;
    const int top = look.y - look.hotY;
    for (int y = std::max(top, 0); y <= std::min(top + 15, kScreenHeight - 1); ++y)
        rows.set(static_cast<size_t>(y));
}

} // namespace

void DrawableSize(const SdlWindow& w, int& width, int& height) {
    width = height = 0;
    if (w.renderer)
        SDL_GetRendererOutputSize(w.renderer, &width, &height);
    else if (w.window)
        SDL_GetWindowSizeInPixels(w.window, &width, &height);
}

bool ReachDisplay(std::string& error) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // Ctrl+C belongs to the terminal console
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The window surface goes straight to the display, not through an OpenGL texture of SDL's.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const QuietErrors quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // SDL falls back to a window nobody can see when there is no display; that is no window at all.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        const char* display =
            SDL_getenv("WAYLAND_DISPLAY") ? SDL_getenv("WAYLAND_DISPLAY") : SDL_getenv("DISPLAY");
        error = display ? "cannot connect to the display " + std::string(display)
                        : "no display (DISPLAY or WAYLAND_DISPLAY is not set)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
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
    w.presenter = choice.presenter;
    w.renderer = choice.renderer;
    const bool opened =
        w.presenter == Presenter::Gpu ? OpenGpuPresenter(w, error) : OpenSurfacePresenter(w, error);
    if (!opened) {
        CloseSdlWindow(w);
        return false;
    }
    if (w.verbose)
        std::fprintf(stderr, "moltivan: %s presenter: %s\r\n",
                     w.presenter == Presenter::Gpu ? "gpu" : "surface", choice.why.c_str());
    w.tableStale = true;
    w.shownPointer = {};
    w.dirty = true;
    SDL_GetGlobalMouseState(&w.systemX, &w.systemY);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    SDL_RaiseWindow(w.window);
    return true;
}

void CloseSdlWindow(SdlWindow& w) {
    CloseGpuPresenter(w);
    CloseSurfacePresenter(w);
    if (w.format) SDL_FreeFormat(w.format);
    w.format = nullptr;
    if (w.window) SDL_DestroyWindow(w.window);
    w.window = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

const std::vector<uint32_t>& ShownPicture(SdlWindow& w, const Machine& m) {
    w.screenshot.resize(static_cast<size_t>(kScreenPixels));
    RenderGraphics(m, w.screenshot.data());
    return w.screenshot;
}

void RebuildPixelTable(SdlWindow& w, const Vga& vga) {
    if (w.format == nullptr) return;
    std::array<uint32_t, 16> pixels{};
    for (size_t i = 0; i < 16; ++i) {
        const Rgb c = vga.dac[i];
        pixels[i] = SDL_MapRGB(w.format, Scale6To8(c.r), Scale6To8(c.g), Scale6To8(c.b));
    }
    w.table = MakePixelTable(pixels, w.format->BytesPerPixel);
    w.shownColours = vga.dac;
    w.tableStale = false;
}

void ConvertRow(SdlWindow& w, const Machine& m, int y, uint8_t* out) {
    const uint8_t* indices = m.vga.indices.data() + y * kScreenWidth;
    IndicesToPixels(indices, kScreenWidth, w.table, out);
    DrawPointerRow(m.mouse, y, indices, w.table, out);
}

void PresentGraphics(SdlWindow& w, Machine& m) {
    if (w.window == nullptr) return;
    ScreenRows rows = TakeChangedRows(m.vga);
    if (w.dirty) rows.set();
    const PointerLook look = LookOf(m.mouse);
    if (!(m.vga.dac == w.shownColours) || w.tableStale) {
        // A colour the pointer shows may have changed without any row of the screen holding it.
        AddPointerRows(rows, look);
        RebuildPixelTable(w, m.vga);
    }
    if (!(look == w.shownPointer)) {
        AddPointerRows(rows, w.shownPointer);
        AddPointerRows(rows, look);
        w.shownPointer = look;
    }
    if (rows.none()) return;
    if (w.presenter == Presenter::Gpu)
        PresentRowsGpu(w, m, rows);
    else
        PresentRowsSurface(w, m, rows);
}

void ToggleFullScreen(SdlWindow& w) {
    const bool full = (SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(w.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    w.dirty = true;
}

void SetWindowFactor(SdlWindow& w, int factor) {
    SDL_SetWindowSize(w.window, 640 * factor, 480 * factor);
    SDL_SetWindowPosition(w.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    w.dirty = true;
}

void WindowToScreen(const SdlWindow& w, int x, int y, int& screenX, int& screenY) {
    int windowWidth = 1, windowHeight = 1, outputWidth = 1, outputHeight = 1;
    SDL_GetWindowSize(w.window, &windowWidth, &windowHeight);
    DrawableSize(w, outputWidth, outputHeight);
    const PictureRect r = FitPicture(outputWidth, outputHeight);
    if (r.w <= 0 || r.h <= 0 || windowWidth <= 0 || windowHeight <= 0) return;
    const double px = static_cast<double>(x) * outputWidth / windowWidth - r.x;
    const double py = static_cast<double>(y) * outputHeight / windowHeight - r.y;
    screenX = std::clamp(static_cast<int>(px * kScreenWidth / r.w), 0, kScreenWidth - 1);
    screenY = std::clamp(static_cast<int>(py * kScreenHeight / r.h), 0, kScreenHeight - 1);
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
    const PictureRect r = FitPicture(outputWidth, outputHeight);
    const double px = r.x + (screenX + 0.5) * r.w / kScreenWidth;
    const double py = r.y + (screenY + 0.5) * r.h / kScreenHeight;
    const int x = static_cast<int>(px * windowWidth / outputWidth);
    const int y = static_cast<int>(py * windowHeight / outputHeight);
    SDL_WarpMouseInWindow(w.window, x, y);
    w.systemX = left + x, w.systemY = top + y;
}

bool SystemPointerMoved(SdlWindow& w, int x, int y) {
    int left = 0, top = 0;
    SDL_GetWindowPosition(w.window, &left, &top);
    if (left + x == w.systemX && top + y == w.systemY) return false;
    w.systemX = left + x, w.systemY = top + y;
    return true;
}

} // namespace mv
