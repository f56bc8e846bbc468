#include "platform/sdl/picture_fit.hpp"
#include "platform/sdl/presenter.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace mv {

namespace {

// The window's own surface, drawn by the scaler from the colour indices: no picture in between and
// no SDL scaler, only the output rows that show a changed row.
struct SurfacePresenter final : WindowPresenter {
    SDL_Window* window = nullptr;
    SDL_PixelFormat* format = nullptr; // the window surface's, for the colour table
    PixelTable table;
    std::array<Rgb, 16> tableColours{};
    SDL_Surface* shownSurface = nullptr; // the window surface the picture was last drawn into
    Scale scale;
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

    void PresentRows(const IndexPicture& picture, const ScreenRows& rows, bool everything) override {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface == nullptr || !MatchFormat(surface, picture.colours)) return;
        everything = everything || surface != shownSurface;
        const PictureRect r = FitPicture(surface->w, surface->h);
        const Scale& s = ScaleFor(scale, picture.width, picture.height, r.w, r.h);
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        if (everything) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        const PixelTarget target{static_cast<uint8_t*>(surface->pixels), surface->pitch, r.x, r.y};
        // Runs of changed rows whose output rows meet (a filtered row shows two source rows) are
        // drawn as one.
        sent.clear();
        int first = 0, end = 0;
        const auto draw = [&] {
            if (end <= first) return;
            ScaleRows(s, table, picture.rows, first, end - first, target);
            sent.push_back({r.x, r.y + first, r.w, end - first});
        };
        ForEachRun(everything ? ScreenRows().set() : rows, [&](int from, int count) {
            int outFirst = 0, outCount = 0;
            OutputRows(s, from, count, outFirst, outCount);
            if (outCount == 0) return;
            if (outFirst > end) {
                draw();
                first = outFirst;
            }
            end = outFirst + outCount;
        });
        draw();
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (everything)
            SDL_UpdateWindowSurface(window);
        else if (!sent.empty())
            SDL_UpdateWindowSurfaceRects(window, sent.data(), static_cast<int>(sent.size()));
        shownSurface = surface;
    }

    // Only the output pixels that show a changed part of a row are drawn and sent: at a whole factor
    // those of its columns, between factors also their filtered neighbours; and of a recoloured row
    // only those near a pixel of a recoloured colour.
    void PresentColumns(const IndexPicture& picture, const ScreenRows& rows,
                        const ChangedColumns& columns) override {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface == nullptr || surface != shownSurface || picture.height > kScreenHeight ||
            !MatchFormat(surface, picture.colours))
            return PresentRows(picture, rows, false);
        const PictureRect r = FitPicture(surface->w, surface->h);
        const Scale& s = ScaleFor(scale, picture.width, picture.height, r.w, r.h);
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        const PixelTarget target{static_cast<uint8_t*>(surface->pixels), surface->pitch, r.x, r.y};
        sent.clear();
        for (int y = 0; y < picture.height;) {
            const ColumnSpan span = columns[static_cast<size_t>(y)];
            if (!rows.test(static_cast<size_t>(y)) || span.first >= span.end) {
                ++y;
                continue;
            }
            int end = y + 1;
            while (end < picture.height && rows.test(static_cast<size_t>(end)) &&
                   columns[static_cast<size_t>(end)] == span)
                ++end;
            int outFirst = 0, outCount = 0;
            OutputRows(s, y, end - y, outFirst, outCount);
            const DrawnColumns drawn = ScaleRows(s, table, picture.rows, outFirst, outCount, target,
                                                 {span.first, span.end, span.colours});
            if (drawn.first < drawn.end)
                sent.push_back({r.x + drawn.first, r.y + outFirst, drawn.end - drawn.first, outCount});
            y = end;
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (!sent.empty()) SDL_UpdateWindowSurfaceRects(window, sent.data(), static_cast<int>(sent.size()));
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
