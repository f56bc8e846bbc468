#pragma once
// A presenter takes rows of colour indices to the window: the GPU one as a texture that the graphics
// card scales, the surface one straight into the window's own pixels through the scaler. Each owns
// what it needs (its pixel format and colour table, its textures or its scale); the window only
// says which rows changed. Opening is making one, closing is destroying it.

#include "platform/machine.hpp"
#include "platform/scaler.hpp"
#include "platform/vga.hpp"
#include "platform/window_buffer.hpp"

#include <SDL.h>

#include <array>
#include <memory>
#include <string>

namespace mv {

struct WindowPresenter {
    virtual ~WindowPresenter() = default;
    // Draws the given rows of the picture and shows them; everything when the whole window needs
    // drawing again (new, resized, uncovered, another picture size).
    virtual void PresentRows(const IndexPicture& picture, const ScreenRows& rows, bool everything) = 0;
    // As PresentRows, where only columns [first, end) of each given row changed; a presenter that
    // cannot draw part of a row draws the rows whole.
    virtual void PresentColumns(const IndexPicture& picture, const ScreenRows& rows, const ChangedColumns&) {
        PresentRows(picture, rows, false);
    }
    // The window's drawable size in pixels, which the picture is laid out in.
    virtual void DrawableSize(int& width, int& height) const = 0;
};

// Null with the reason when the presenter cannot work on this window.
std::unique_ptr<WindowPresenter> OpenGpuPresenter(SDL_Window* window, SDL_Renderer* renderer,
                                                  std::string& error);
std::unique_ptr<WindowPresenter> OpenSurfacePresenter(SDL_Window* window, std::string& error);

// The colour registers as pixels of a format.
PixelTable PixelTableOf(const SDL_PixelFormat* format, const std::array<Rgb, 16>& colours);

} // namespace mv
