/*
 * Checks that redrawing only a band of columns after a colour change gives the same pixels as
 * redrawing the whole screen, at scale factors 1 to 3. The screen is presented once in full, then
 * the left half of the window surface is overpainted with a marker colour. One colour register
 * used only in the right half is changed, and the changed rows and columns are presented.
 * Snapshots of the surface after this and after a second full redraw are then compared pixel by
 * pixel.
 */
#include "platform/pixel_rows.hpp"
#include "platform/sdl/presenter.hpp"
#include "platform/vga.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct DummyWindow {
    SDL_Window* window = nullptr;
    DummyWindow(int width, int height) {
        // SDL reads this variable when its video part starts, so it must be set first; the 1
        // replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) window = SDL_CreateWindow("test", 0, 0, width, height, 0);
    }
    ~DummyWindow() {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Copied row by row because the pitch can be larger than 4 * w; in the result pixel (x, y) is
    // at y * w + x.
    std::vector<uint32_t> Pixels() const {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        std::vector<uint32_t> out(static_cast<size_t>(s->w * s->h));
        for (int y = 0; y < s->h; ++y)
            std::memcpy(out.data() + static_cast<size_t>(y * s->w),
                        static_cast<uint8_t*>(s->pixels) + y * s->pitch, static_cast<size_t>(4 * s->w));
        return out;
    }
};

// The picture points to source, which must outlive it and already have its machine set.
mv::IndexPicture PictureOf(mv::ScreenIndexRows& source) {
    return {mv::kScreenWidth,
            mv::kScreenHeight,
            {nullptr, 0, mv::ScreenIndexRow, &source},
            source.machine->vga.dac};
}

TEST(SurfacePresenter, ARecolouredBandOfColumnsIsDrawnAloneAsTheWholeRowWouldShowIt) {
    for (const int factor : {1, 2, 3}) {
        DummyWindow w(640 * factor, 480 * factor);
        if (w.window == nullptr) GTEST_SKIP() << "no SDL dummy video driver: " << SDL_GetError();
        std::string error;
        auto presenter = mv::OpenSurfacePresenter(w.window, error);
        ASSERT_TRUE(presenter) << error;
        SDL_Surface* surface = SDL_GetWindowSurface(w.window);
        ASSERT_EQ(surface->format->BytesPerPixel, 4);

        mv::Machine m;
        mv::SetGraphicsMode(m);
        mv::FillBox(m, 0, 40, 300, 439, 4);
        mv::FillBox(m, 320, 40, 639, 439, 12);
        // Colour 13 gets uneven edges from row to row, all right of column 320: y = 60 gives
        // columns 334 to 595.
        for (int y = 60; y < 400; y += 20) mv::FillBox(m, 330 + y % 7, y, 600 - y % 11, y + 9, 13);
        mv::FillBox(m, 400, 450, 405, 460, 13);
        // Takes the changes made by the drawing, so that the later call reports the recolouring
        // alone.
        mv::TakeChangedRows(m.vga);
        mv::ScreenIndexRows source;
        source.machine = &m;
        presenter->PresentRows(PictureOf(source), mv::ScreenRows().set(), true);

        // The left half is painted over: a band drawn alone must leave it as it is.
        for (int y = 0; y < surface->h; ++y)
            std::fill_n(
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch),
                320 * factor, 0xFF123456u);
        mv::SetColourRegister(m, 13, {60, 10, 30});
        mv::ChangedColumns columns;
        const mv::ScreenRows rows = mv::TakeChangedRows(m.vga, &columns);
        presenter->PresentColumns(PictureOf(source), rows, columns);
        const std::vector<uint32_t> banded = w.Pixels();

        presenter->PresentRows(PictureOf(source), mv::ScreenRows().set(), true);
        const std::vector<uint32_t> whole = w.Pixels();
        const int width = 640 * factor;
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t i = static_cast<size_t>(y * width + x);
                if (x < 320 * factor)
                    ASSERT_EQ(banded[i], 0xFF123456u)
                        << "factor " << factor << ": left half drawn at " << x << "," << y;
                else
                    ASSERT_EQ(banded[i], whole[i]) << "factor " << factor << " at " << x << "," << y;
            }
    }
}

} // namespace
