#pragma once
// The window that shows the graphics screen: scaled sharply, 4:3 kept, resizable, full screen.

#include "platform/machine.hpp"
#include "platform/sdl/picture_fit.hpp"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mv {

// What the host composes over the picture; a change of it needs a new frame.
struct PointerLook {
    bool visible = false;
    int16_t x = 0, y = 0, hotX = 0, hotY = 0;
    std::array<uint16_t, 16> screenMask{}, cursorMask{};
    bool operator==(const PointerLook&) const = default;
};

struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<uint32_t> pixels;
    uint64_t shownGeneration = ~uint64_t{0};
    PointerLook shownPointer;
    bool dirty = true;              // the window needs drawing again (resized, uncovered)
    int systemX = -1, systemY = -1; // where the system's pointer was last seen, in desktop coordinates
};

// Connects to the display without opening a window; false with the reason when there is none.
bool ReachDisplay(std::string& error);
bool OpenSdlWindow(SdlWindow& w, std::string& error);
void CloseSdlWindow(SdlWindow& w);
// Draws the graphics screen when it, the pointer or the window changed.
void PresentGraphics(SdlWindow& w, const Machine& m);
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

} // namespace mv
