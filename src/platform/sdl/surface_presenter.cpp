#include "platform/sdl/sdl_window.hpp"

#include <cstring>
#include <vector>

namespace mv {

namespace {

void FreeSurface(SDL_Surface*& s) {
    if (s) SDL_FreeSurface(s);
    s = nullptr;
}

// The screen's surface in the window's pixel format, made again when that format changes.
bool MatchFormat(SdlWindow& w, const SDL_Surface* windowSurface, const Vga& vga) {
    const uint32_t format = windowSurface->format->format;
    if (w.source && w.source->format->format == format) return true;
    FreeSurface(w.source);
    FreeSurface(w.enlargedSurface);
    if (w.format) SDL_FreeFormat(w.format);
    w.source = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight,
                                              windowSurface->format->BitsPerPixel, format);
    w.format = SDL_AllocFormat(format);
    if (w.source == nullptr || w.format == nullptr) return false;
    SDL_SetSurfaceBlendMode(w.source, SDL_BLENDMODE_NONE);
    RebuildPixelTable(w, vga);
    return true;
}

SDL_Surface* Enlarged(SdlWindow& w, int factor) {
    if (w.enlargedSurface && w.enlargedFactor == factor) return w.enlargedSurface;
    FreeSurface(w.enlargedSurface);
    w.enlargedSurface =
        SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth * factor, kScreenHeight * factor,
                                       w.source->format->BitsPerPixel, w.source->format->format);
    w.enlargedFactor = w.enlargedSurface ? factor : 0;
    if (w.enlargedSurface) SDL_SetSurfaceBlendMode(w.enlargedSurface, SDL_BLENDMODE_NONE);
    return w.enlargedSurface;
}

// Rows of 4-byte pixels enlarged by a whole factor: each pixel repeated across, each row copied down.
void EnlargeRows(const SDL_Surface* from, int first, int count, int factor, SDL_Surface* to, int x, int y) {
    const int width = kScreenWidth * factor;
    for (int row = first; row < first + count; ++row) {
        const auto* in =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(from->pixels) + row * from->pitch);
        auto* top = static_cast<uint8_t*>(to->pixels) + (y + row * factor) * to->pitch + 4 * x;
        auto* out = reinterpret_cast<uint32_t*>(top);
        if (factor == 2)
            for (int i = 0; i < kScreenWidth; ++i) out[2 * i] = out[2 * i + 1] = in[i];
        else
            for (int i = 0; i < kScreenWidth; ++i)
                for (int j = 0; j < factor; ++j) out[factor * i + j] = in[i];
        for (int k = 1; k < factor; ++k)
            std::memcpy(top + k * to->pitch, top, static_cast<size_t>(4 * width));
    }
}

} // namespace

bool OpenSurfacePresenter(SdlWindow& w, std::string& error) {
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    if (surface == nullptr) {
        error = SDL_GetError();
        return false;
    }
    w.shownSurface = nullptr;
    if (!MatchFormat(w, surface, Vga{})) {
        error = SDL_GetError();
        return false;
    }
    w.tableStale = true;
    return true;
}

void CloseSurfacePresenter(SdlWindow& w) {
    FreeSurface(w.source);
    FreeSurface(w.enlargedSurface);
    w.shownSurface = nullptr;
    w.enlargedFactor = 0;
}

void PresentRowsSurface(SdlWindow& w, const Machine& m, ScreenRows rows) {
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    if (surface == nullptr || !MatchFormat(w, surface, m.vga)) return;
    const bool everything = w.dirty || surface != w.shownSurface;
    if (everything) {
        rows.set();
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    ForEachRun(rows, [&](int first, int count) {
        for (int y = first; y < first + count; ++y)
            ConvertRow(w, m, y, static_cast<uint8_t*>(w.source->pixels) + y * w.source->pitch);
    });

    const PictureRect r = FitPicture(surface->w, surface->h);
    std::vector<SDL_Rect> sent;
    if (const int whole = WholeFactor(r); whole != 0) {
        ForEachRun(rows, [&](int first, int count) {
            const int factor = whole;
            SDL_Rect from{0, first, kScreenWidth, count};
            SDL_Rect to{r.x, r.y + first * factor, r.w, count * factor};
            if (factor == 1)
                SDL_BlitSurface(w.source, &from, surface, &to);
            else if (surface->format->BytesPerPixel == 4)
                EnlargeRows(w.source, first, count, factor, surface, r.x, r.y);
            else
                SDL_SoftStretch(w.source, &from, surface, &to);
            sent.push_back(to);
        });
    } else {
        // Sharp at any size: enlarged by a whole factor without filtering, then shrunk with it, in
        // blocks of rows that shrink exactly, so a block drawn alone looks as in the whole picture.
        const int factor = Enlargement(r);
        const int block = ShrinkBlock(r.h, factor), blockHeight = block * r.h / kScreenHeight;
        ScreenRows blocks;
        ForEachRun(rows, [&](int first, int count) {
            for (int b = first / block; b <= (first + count - 1) / block; ++b)
                blocks.set(static_cast<size_t>(b));
        });
        SDL_Surface* enlarged = w.source->format->BytesPerPixel == 4 ? Enlarged(w, factor) : nullptr;
        ForEachRun(blocks, [&](int firstBlock, int blockCount) {
            SDL_Rect from{0, firstBlock * block, kScreenWidth, blockCount * block};
            SDL_Rect to{r.x, r.y + firstBlock * blockHeight, r.w, blockCount * blockHeight};
            if (enlarged) {
                SDL_Rect between{0, from.y * factor, kScreenWidth * factor, from.h * factor};
                EnlargeRows(w.source, from.y, from.h, factor, enlarged, 0, 0);
                SDL_SoftStretchLinear(enlarged, &between, surface, &to);
            } else {
                SDL_SoftStretch(w.source, &from, surface, &to);
            }
            sent.push_back(to);
        });
    }
    if (everything)
        SDL_UpdateWindowSurface(w.window);
    else if (!sent.empty())
        SDL_UpdateWindowSurfaceRects(w.window, sent.data(), static_cast<int>(sent.size()));
    w.shownSurface = surface;
    w.dirty = false;
}

} // namespace mv
