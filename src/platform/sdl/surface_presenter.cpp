#include "platform/sdl/presenter.hpp"
#include "platform/window_buffer.hpp"

#include <array>
#include <vector>

namespace mv {

namespace {

WindowBuffer BufferOf(SDL_Surface* surface) {
    return {static_cast<uint8_t*>(surface->pixels), surface->pitch, surface->w, surface->h};
}

// The window's own surface, drawn by the scaler from the colour indices: no picture in between and
// no SDL scaler, only the output rows that show a changed row.
struct SurfacePresenter final : WindowPresenter {
    SDL_Window* window = nullptr;
    SDL_PixelFormat* format = nullptr; // the window surface's, for the colour table
    PixelTable table;
    std::array<Rgb, 16> tableColours{};
    SDL_Surface* shownSurface = nullptr; // the window surface the picture was last drawn into
    BufferScales scales;
    std::vector<SDL_Rect> sent;

    ~SurfacePresenter() override {
        if (format) SDL_FreeFormat(format);
    }

    // The colour table in the surface's format, made again when the format or a colour changes;
    // false when SDL cannot describe the format.
    bool MatchFormat(const SDL_Surface* surface, const std::array<Rgb, 16>& colours) {
        if (format == nullptr || format->format != surface->format->format) {
            if (format) SDL_FreeFormat(format);
            format = SDL_AllocFormat(surface->format->format);
            if (format == nullptr) return false;
            table = PixelTableOf(format, colours);
            tableColours = colours;
        } else if (!(tableColours == colours)) {
            table = PixelTableOf(format, colours);
            tableColours = colours;
        }
        return true;
    }

    // The rectangles of the scaler's last drawing, sent to the display.
    void Send(bool everything) {
        if (everything) {
            SDL_UpdateWindowSurface(window);
            return;
        }
        sent.clear();
        for (const PictureRect& r : scales.drawn) sent.push_back({r.x, r.y, r.w, r.h});
        if (!sent.empty()) SDL_UpdateWindowSurfaceRects(window, sent.data(), static_cast<int>(sent.size()));
    }

    void PresentRows(const IndexPicture& picture, const ScreenRows& rows, bool everything) override {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface == nullptr || !MatchFormat(surface, picture.colours)) return;
        everything = everything || surface != shownSurface;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        if (everything) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        DrawRows(scales, table, picture, rows, everything, BufferOf(surface));
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        Send(everything);
        shownSurface = surface;
    }

    void PresentColumns(const IndexPicture& picture, const ScreenRows& rows,
                        const ChangedColumns& columns) override {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface == nullptr || surface != shownSurface || !MatchFormat(surface, picture.colours))
            return PresentRows(picture, rows, false);
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        const bool drawn = DrawColumns(scales, table, picture, rows, columns, BufferOf(surface));
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (!drawn) return PresentRows(picture, rows, false);
        Send(false);
    }

    void DrawableSize(int& width, int& height) const override {
        SDL_GetWindowSizeInPixels(window, &width, &height);
    }
};

} // namespace

std::unique_ptr<WindowPresenter> OpenSurfacePresenter(SDL_Window* window, std::string& error) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    auto p = std::make_unique<SurfacePresenter>();
    p->window = window;
    if (!p->MatchFormat(surface, kDefaultColours)) {
        error = SDL_GetError();
        return nullptr;
    }
    return p;
}

} // namespace mv
