#include "platform/sdl/sdl_window.hpp"

namespace mv {

bool OpenGpuPresenter(SdlWindow& w, std::string& error) {
    if (w.renderer == nullptr) {
        error = "no renderer";
        return false;
    }
    w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  kScreenWidth, kScreenHeight);
    w.format = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
    if (w.texture == nullptr || w.format == nullptr) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetTextureScaleMode(w.texture, SDL_ScaleModeNearest);
    w.texturePixels.assign(static_cast<size_t>(kScreenPixels), 0xFF000000u);
    w.tableStale = true;
    return true;
}

void CloseGpuPresenter(SdlWindow& w) {
    if (w.enlarged) SDL_DestroyTexture(w.enlarged);
    if (w.texture) SDL_DestroyTexture(w.texture);
    if (w.renderer) SDL_DestroyRenderer(w.renderer);
    w.enlarged = w.texture = nullptr, w.renderer = nullptr;
    w.enlargedFactor = 0;
}

void PresentRowsGpu(SdlWindow& w, const Machine& m, const ScreenRows& rows) {
    ForEachRun(rows, [&](int first, int count) {
        for (int y = first; y < first + count; ++y)
            ConvertRow(w, m, y, reinterpret_cast<uint8_t*>(w.texturePixels.data() + y * kScreenWidth));
        const SDL_Rect band{0, first, kScreenWidth, count};
        SDL_UpdateTexture(w.texture, &band, w.texturePixels.data() + first * kScreenWidth, kScreenWidth * 4);
    });
    int width = 0, height = 0;
    DrawableSize(w, width, height);
    const PictureRect r = FitPicture(width, height);
    const SDL_Rect target{r.x, r.y, r.w, r.h};
    SDL_Texture* shown = w.texture;
    if (WholeFactor(r) == 0 && SDL_RenderTargetSupported(w.renderer)) {
        // Sharp at any size: enlarged by a whole factor without filtering, then shrunk with it.
        const int factor = Enlargement(r);
        if (w.enlarged == nullptr || w.enlargedFactor != factor) {
            if (w.enlarged) SDL_DestroyTexture(w.enlarged);
            w.enlarged = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                           kScreenWidth * factor, kScreenHeight * factor);
            w.enlargedFactor = w.enlarged ? factor : 0;
            if (w.enlarged) SDL_SetTextureScaleMode(w.enlarged, SDL_ScaleModeLinear);
        }
        if (w.enlarged && SDL_SetRenderTarget(w.renderer, w.enlarged) == 0) {
            SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
            SDL_SetRenderTarget(w.renderer, nullptr);
            shown = w.enlarged;
        }
    }
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    SDL_RenderCopy(w.renderer, shown, nullptr, &target);
    SDL_RenderPresent(w.renderer);
    w.dirty = false;
}

} // namespace mv
