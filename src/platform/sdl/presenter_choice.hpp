#pragma once
// Which way the window's pictures reach the screen: a texture drawn by a graphics card, or the
// window's own surface scaled by the program, which is far cheaper when rendering is done in software.

#include <SDL.h>

#include <string>

namespace mv {

enum class Presenter { Gpu, Surface };

struct PresenterChoice {
    Presenter presenter = Presenter::Surface;
    std::string why;
    SDL_Renderer* renderer = nullptr; // for the GPU presenter, already created on the window
};

// MOLTIVAN_PRESENTER=gpu|surface forces a presenter; otherwise the GPU one is taken only when SDL's
// renderer draws on a real graphics device.
PresenterChoice ChoosePresenter(SDL_Window* window);
// Whether MOLTIVAN_VERBOSE asks for notes on standard error.
bool Verbose();

} // namespace mv
