#pragma once
// The window that shows the graphics screen: scaled sharply, 4:3 kept, resizable, full screen.

#include "platform/machine.hpp"
#include "platform/picture_fit.hpp"
#include "platform/sdl/presenter.hpp"
#include "platform/sdl/presenter_choice.hpp"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mv {

struct SdlWindow {
    SDL_Window* window = nullptr;
    Presenter kind = Presenter::Surface;
    int presenterWish = kPresenterAuto; // from the settings, as verbose
    bool verbose = false;
    std::unique_ptr<WindowPresenter> presenter;
    ShownScreen shown;
    bool dirty = true;                   // everything needs drawing again (new, resized, uncovered)
    int systemX = -1, systemY = -1;      // where the system's pointer was last seen, in desktop coordinates
    SDL_Rect windowed{};                 // the window's place before full screen
    std::vector<uint8_t> consoleIndices; // the console as drawn last, 640 x 400
};

// Connects to the display without opening a window; false with the reason when there is none.
bool ReachDisplay(std::string& error);
bool OpenSdlWindow(SdlWindow& w, std::string& error);
void CloseSdlWindow(SdlWindow& w);
// Sends the rows of the graphics screen that changed, the pointer's among them, when any did.
void PresentGraphics(SdlWindow& w, Machine& m);
// Draws the text console when it or a colour changed, 640 x 400 stretched to 4:3 as a VGA monitor
// showed text mode.
void PresentConsole(SdlWindow& w, const Machine& m);
// Full screen on the window's display and back. Without a window manager nobody acts on SDL's
// request, so the window is first placed over the display itself, and put back after.
void ToggleFullScreen(SdlWindow& w);
// Sizes the window to factor times 640 x 480, centred, or to the largest factor that fits the
// desktop's usable area; returns the factor taken, and the area in usable.
int SetWindowFactor(SdlWindow& w, int factor, SDL_Rect& usable);
// A point of the window (in window coordinates) as a pixel of the 640 x 480 screen, held on it.
void WindowToScreen(const SdlWindow& w, int x, int y, int& screenX, int& screenY);
// Puts the system's pointer over a pixel of the 640 x 480 screen, when it is over the window.
void WarpToScreen(SdlWindow& w, int screenX, int screenY);
// Whether a mouse event at a point of the window means the system's pointer really moved: the
// report that comes when the window appears under a resting pointer does not.
bool SystemPointerMoved(SdlWindow& w, int x, int y);

} // namespace mv
