// window-floor WIDTH HEIGHT SECONDS MODE: the least a window of that size can cost at 70 frames a
// second through SDL's window surface (needs a display, e.g. Xvfb), to set the scaler's figures
// against. MODE is one of
//   send   the whole surface sent every frame, no pixel written
//   draw   every pixel written (a changing colour) and the whole surface sent
//   bands  the right half of the 640 x 480 picture's rows 40 to 439, scaled to the surface as the
//          full screen lays it out, written and sent as one rectangle (what a cross-fade changes)
// Prints the CPU of this process in % of one core over the span.
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: window-floor WIDTH HEIGHT SECONDS send|draw|bands\n");
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    const double seconds = std::atof(argv[3]);
    const std::string mode = argv[4];
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "window-floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("window-floor", 0, 0, width, height, SDL_WINDOW_BORDERLESS);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr) {
        std::fprintf(stderr, "window-floor: %s\n", SDL_GetError());
        return 1;
    }
    // The 4:3 picture as the full screen lays it out, and the description pane's part of it.
    const int pictureHeight = std::min(height, width * 3 / 4), pictureWidth = pictureHeight * 4 / 3;
    const int left = (surface->w - pictureWidth) / 2, top = (surface->h - pictureHeight) / 2;
    const SDL_Rect pane{left + pictureWidth / 2, top + pictureHeight * 40 / 480, pictureWidth / 2,
                        pictureHeight * 400 / 480};
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::nanoseconds(1'000'000'000 / 70);
    const int frames = static_cast<int>(seconds * 70);
    SDL_UpdateWindowSurface(window);
    const double cpu = CpuSeconds();
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        const Uint32 colour = SDL_MapRGB(surface->format, static_cast<Uint8>(4 * (i & 63)), 0x40, 0x80);
        if (mode == "draw") {
            SDL_FillRect(surface, nullptr, colour);
            SDL_UpdateWindowSurface(window);
        } else if (mode == "bands") {
            SDL_FillRect(surface, &pane, colour);
            SDL_UpdateWindowSurfaceRects(window, &pane, 1);
        } else {
            SDL_UpdateWindowSurface(window);
        }
        std::this_thread::sleep_until(start + (i + 1) * frame);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%dx%d %s: %.2f %% of a core over %.1f s (%d frames)\n", surface->w, surface->h, mode.c_str(),
                100.0 * (CpuSeconds() - cpu) / wall, wall, frames);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
