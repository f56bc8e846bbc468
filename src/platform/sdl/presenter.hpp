#pragma once
// A presenter takes rows of colour indices to the window: the GPU one as a texture that the graphics
// card scales, the surface one straight into the window's own pixels through the scaler. Each owns
// what it needs (its pixel format and colour table, its textures or its scale); the window only
// says which rows changed. Opening is making one, closing is destroying it.

#include "platform/machine.hpp"
#include "platform/scaler.hpp"

#include <SDL.h>

#include <array>
#include <bitset>
#include <memory>
#include <string>

namespace mv {

using ScreenRows = std::bitset<kScreenHeight>;

// What a window shows: width x height colour indices (the 640 x 480 graphics screen, or a 640 x 400
// console image), through 16 colour registers of 6 bits, laid out 4:3 in the window.
struct IndexPicture {
    int width = kScreenWidth, height = kScreenHeight;
    IndexRows rows;
    std::array<Rgb, 16> colours{};
};

struct WindowPresenter {
    virtual ~WindowPresenter() = default;
    // Draws the given rows of the picture and shows them; everything when the whole window needs
    // drawing again (new, resized, uncovered, another picture size).
    virtual void PresentRows(const IndexPicture& picture, const ScreenRows& rows, bool everything) = 0;
    // The window's drawable size in pixels, which the picture is laid out in.
    virtual void DrawableSize(int& width, int& height) const = 0;
};

// Null with the reason when the presenter cannot work on this window.
std::unique_ptr<WindowPresenter> OpenGpuPresenter(SDL_Window* window, SDL_Renderer* renderer,
                                                  std::string& error);
std::unique_ptr<WindowPresenter> OpenSurfacePresenter(SDL_Window* window, std::string& error);

// The colour registers as pixels of a format.
PixelTable PixelTableOf(const SDL_PixelFormat* format, const std::array<Rgb, 16>& colours);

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

} // namespace mv
