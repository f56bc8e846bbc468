/*
 * Turns indexed picture rows into ARGB pixels, uploads the changed ones to a streaming texture and
 * lets an SDL renderer scale that texture to the window. Pixels and texture keep their contents
 * between calls, so a small change costs a small upload, although the window is redrawn whole each
 * time. The colour table is rebuilt when the picture's colours differ from those it was made for.
 * Opening must set the renderer before the first texture is made, and the presenter owns that
 * renderer from then on.
 */
#include "platform/picture_fit.hpp"
#include "platform/sdl/presenter.hpp"

#include <vector>

namespace mv {

namespace {

// The picture as a texture of its own size; for a window between whole factors the texture is
// enlarged by the next whole factor on the card and then shrunk to the window with filtering.
struct GpuPresenter final : WindowPresenter {
    SDL_Renderer* renderer = nullptr;
    SDL_PixelFormat* format = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Texture* enlarged = nullptr;
    int textureWidth = 0, textureHeight = 0, enlargedWidth = 0, enlargedHeight = 0;
    std::vector<uint32_t> pixels;
    PixelTable table;
    std::array<Rgb, 16> tableColours{};
    Scale copy; // the picture at its own size, with the pointer composed in

    // Textures belong to their renderer, and destroying the renderer frees them too, so they have
    // to go first.
    ~GpuPresenter() override {
        if (enlarged) SDL_DestroyTexture(enlarged);
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (format) SDL_FreeFormat(format);
    }

    // A new size discards the old texture and blackens the pixel copy, so the caller must then
    // present everything: only the given rows are uploaded. On failure the stored size is zero and
    // the next call tries again.
    bool MatchSize(int width, int height) {
        if (texture && textureWidth == width && textureHeight == height) return true;
        if (texture) SDL_DestroyTexture(texture);
        texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        textureWidth = texture ? width : 0, textureHeight = texture ? height : 0;
        if (texture == nullptr) return false;
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        pixels.assign(static_cast<size_t>(width) * height, 0xFF000000u);
        return true;
    }

    // Kept until another size is needed. Its linear mode acts when it is shrunk to the window; the
    // enlarging before that uses the nearest mode of the source texture.
    SDL_Texture* Enlarged(int width, int height) {
        if (enlarged && enlargedWidth == width && enlargedHeight == height) return enlarged;
        if (enlarged) SDL_DestroyTexture(enlarged);
        enlarged =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        enlargedWidth = enlarged ? width : 0, enlargedHeight = enlarged ? height : 0;
        if (enlarged) SDL_SetTextureScaleMode(enlarged, SDL_ScaleModeLinear);
        return enlarged;
    }

    void PresentRows(const IndexPicture& picture, const ScreenRows& rows, bool everything) override {
        if (!MatchSize(picture.width, picture.height)) return;
        // Only rows converted from here on get the new colours, so a colour change needs its rows
        // passed in as well.
        if (!(tableColours == picture.colours))
            table = PixelTableOf(format, picture.colours), tableColours = picture.colours;
        const Scale& s = ScaleFor(copy, picture.width, picture.height, picture.width, picture.height);
        const int pitch = 4 * picture.width;
        ForEachRun(everything ? ScreenRows().set() : rows, [&](int first, int count) {
            // A run may reach past the picture: first 476 with count 8 in 480 rows leaves 4, and a
            // run starting at 480 or later is skipped.
            count = std::min(first + count, picture.height) - first;
            if (count <= 0) return;
            ScaleRows(s, table, picture.rows, first, count,
                      {reinterpret_cast<uint8_t*>(pixels.data()), pitch, 0, 0});
            const SDL_Rect band{0, first, picture.width, count};
            SDL_UpdateTexture(texture, &band, pixels.data() + static_cast<size_t>(first) * picture.width,
                              pitch);
        });
        int width = 0, height = 0;
        DrawableSize(width, height);
        const PictureRect r = FitPicture(width, height);
        const SDL_Rect target{r.x, r.y, r.w, r.h};
        SDL_Texture* shown = texture;
        // Rounded up: a 640 x 480 picture shown at 1000 x 750 gets factors of 2, so it is enlarged
        // to 1280 x 960 and then shrunk. At 1280 x 960 the factors fit exactly and the extra step
        // is skipped.
        const int factorX = (r.w + picture.width - 1) / picture.width;
        const int factorY = (r.h + picture.height - 1) / picture.height;
        const bool whole = r.w == factorX * picture.width && r.h == factorY * picture.height;
        if (!whole && SDL_RenderTargetSupported(renderer)) {
            // Sharp at any size: enlarged by whole factors without filtering, then shrunk with it.
            SDL_Texture* big = Enlarged(factorX * picture.width, factorY * picture.height);
            // If the larger texture or the target switch fails, the picture's own texture is
            // stretched directly.
            if (big && SDL_SetRenderTarget(renderer, big) == 0) {
                SDL_RenderCopy(renderer, texture, nullptr, nullptr);
                SDL_SetRenderTarget(renderer, nullptr);
                shown = big;
            }
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, shown, nullptr, &target);
        SDL_RenderPresent(renderer);
    }

    void DrawableSize(int& width, int& height) const override {
        // Zeroed first, so a failed query gives an empty area.
        width = height = 0;
        SDL_GetRendererOutputSize(renderer, &width, &height);
    }
};

} // namespace

// Takes over the renderer even on failure: the half-built presenter destroys it on return, after
// the error text has been copied.
std::unique_ptr<WindowPresenter> OpenGpuPresenter(SDL_Window*, SDL_Renderer* renderer, std::string& error) {
    if (renderer == nullptr) {
        error = "no renderer";
        return nullptr;
    }
    auto p = std::make_unique<GpuPresenter>();
    p->renderer = renderer;
    p->format = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
    if (p->format == nullptr || !p->MatchSize(kScreenWidth, kScreenHeight)) {
        error = SDL_GetError();
        return nullptr;
    }
    p->table = PixelTableOf(p->format, kDefaultColours);
    p->tableColours = kDefaultColours;
    return p;
}

} // namespace mv
