#pragma once
// The window that shows the graphics screen: scaled sharply, 4:3 kept, resizable, full screen.

#include "platform/machine.hpp"
#include "platform/pixel_rows.hpp"
#include "platform/sdl/picture_fit.hpp"
#include "platform/sdl/presenter_choice.hpp"

#include <SDL.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace mv {

// What the host composes over the picture; a change of it needs its rows drawn again.
struct PointerLook {
    bool visible = false;
    int16_t x = 0, y = 0, hotX = 0, hotY = 0;
    std::array<uint16_t, 16> screenMask{}, cursorMask{};
    bool operator==(const PointerLook&) const = default;
};

using ScreenRows = std::bitset<kScreenHeight>;

struct SdlWindow {
    SDL_Window* window = nullptr;
    Presenter presenter = Presenter::Surface;
    int presenterWish = kPresenterAuto; // from the settings, as verbose
    bool verbose = false;
    // The GPU presenter: the screen as a texture, and for sizes between whole factors the texture
    // enlarged by the next whole factor, which the card then shrinks to the window with filtering.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Texture* enlarged = nullptr;
    std::vector<uint32_t> texturePixels;
    // The surface presenter: the screen in the window's pixel format, and its enlargement.
    SDL_Surface* source = nullptr;
    SDL_Surface* enlargedSurface = nullptr;
    SDL_Surface* shownSurface = nullptr; // the window surface the picture was last drawn into
    int enlargedFactor = 0;

    SDL_PixelFormat* format = nullptr; // of the presenter's pixels
    PixelTable table;                  // the colour registers in that format
    bool tableStale = true;
    std::array<Rgb, 16> shownColours{};
    PointerLook shownPointer;
    bool dirty = true;              // everything needs drawing again (new, resized, uncovered)
    int systemX = -1, systemY = -1; // where the system's pointer was last seen, in desktop coordinates
    std::vector<uint32_t> screenshot;
};

// Connects to the display without opening a window; false with the reason when there is none.
bool ReachDisplay(std::string& error);
bool OpenSdlWindow(SdlWindow& w, std::string& error);
void CloseSdlWindow(SdlWindow& w);
// Sends the rows of the graphics screen that changed, the pointer's among them, when any did.
void PresentGraphics(SdlWindow& w, Machine& m);
void ToggleFullScreen(SdlWindow& w);
// Sizes the window to factor times 640 x 480, centred.
void SetWindowFactor(SdlWindow& w, int factor);
// A point of the window (in window coordinates) as a pixel of the 640 x 480 screen, held on it.
void WindowToScreen(const SdlWindow& w, int x, int y, int& screenX, int& screenY);
// Puts the system's pointer over a pixel of the 640 x 480 screen, when it is over the window.
void WarpToScreen(SdlWindow& w, int screenX, int screenY);
// Whether a mouse event at a point of the window means the system's pointer really moved: the
// report that comes when the window appears under a resting pointer does not.
bool SystemPointerMoved(SdlWindow& w, int x, int y);
// The picture as it is shown now, 0xFFRRGGBB.
const std::vector<uint32_t>& ShownPicture(SdlWindow& w, const Machine& m);

// The presenters; each converts the given rows of the screen into its own buffer and sends them.
bool OpenGpuPresenter(SdlWindow& w, std::string& error);
void CloseGpuPresenter(SdlWindow& w);
void PresentRowsGpu(SdlWindow& w, const Machine& m, const ScreenRows& rows);
bool OpenSurfacePresenter(SdlWindow& w, std::string& error);
void CloseSurfacePresenter(SdlWindow& w);
void PresentRowsSurface(SdlWindow& w, const Machine& m, ScreenRows rows);

// The colour registers in the presenter's pixel format.
void RebuildPixelTable(SdlWindow& w, const Vga& vga);
// Row y of the screen as pixels of the presenter's format, the pointer composed over it.
void ConvertRow(SdlWindow& w, const Machine& m, int y, uint8_t* out);
// Calls f(first, count) for each run of set rows.
template <class F> void ForEachRun(const ScreenRows& rows, F&& f) {
    for (int y = 0; y < kScreenHeight;) {
        if (!rows.test(static_cast<size_t>(y))) {
            ++y;
            continue;
        }
        int end = y;
        while (end < kScreenHeight && rows.test(static_cast<size_t>(end))) ++end;
        f(y, end - y);
        y = end;
    }
}

// The window's drawable size in pixels.
void DrawableSize(const SdlWindow& w, int& width, int& height);

} // namespace mv
