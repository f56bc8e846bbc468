#pragma once
// Which way the window's pictures reach the screen: a texture drawn by a graphics card, or the
// window's own surface scaled by the program, which is far cheaper when rendering is done in software.

#include "platform/settings.hpp"

#include <SDL.h>

#include <string>

namespace mv {

enum class Presenter { Gpu, Surface };

struct PresenterChoice {
    Presenter presenter = Presenter::Surface;
    std::string why;
    SDL_Renderer* renderer = nullptr; // for the GPU presenter, already created on the window
};

// The `presenter` setting's gpu or surface forces a presenter; with auto the GPU one is taken only
// when SDL's renderer draws on a real graphics device.
PresenterChoice ChoosePresenter(SDL_Window* window, int wish);

} // namespace mv
