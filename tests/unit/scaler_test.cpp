// The one-pass scaler against the two steps it replaces (the picture enlarged by a whole factor, then
// shrunk by SDL_SoftStretchLinear), on full screens, windows and the console's 640 x 400 stretched to
// 4:3; whole factors as plain repetition in every pixel size; a redraw of only the rows that show
// changed source rows, or of a span of columns in recoloured colours, giving the whole new picture;
// the AVX2 and SSSE3 filters and the plain code making the same bytes; nothing written outside the
// rectangle.
#include "platform/picture_fit.hpp"
#include "platform/pixel_rows.hpp"
#include "platform/scaler.hpp"

#include <gtest/gtest.h>
#ifndef _WIN32 // the Windows build has no SDL: there the comparison with it is left out
#include <SDL.h>
#endif

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Indices {
    int width = 0, height = 0;
    std::vector<uint8_t> at;
    mv::IndexRows Rows() const { return {at.data(), width, nullptr, nullptr}; }
};

// Noise in all 16 colours with the high nibble set at random (it must not count), and bands, whose
// long runs show a shift of a column or row.
Indices Picture(int width, int height, bool noise, uint32_t seed) {
    std::mt19937 random(seed);
    Indices p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.at[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>(noise ? random() : ((x / 3 + y / 5) & 15) | (random() & 0xF0));
    return p;
}

std::array<uint32_t, 16> Colours(uint32_t seed) {
    std::mt19937 random(seed);
    std::array<uint32_t, 16> c{};
    for (auto& v : c) v = static_cast<uint32_t>(random());
    c[0] = 0, c[15] = 0xFFFFFFFF; // each channel's extremes
    return c;
}

#ifndef _WIN32
// What the window showed before: the picture enlarged factorX x factorY times, then shrunk by SDL.
std::vector<uint32_t> ThroughSdl(const Indices& p, const std::array<uint32_t, 16>& colours, int w, int h,
                                 int factorX, int factorY) {
    const int bigWidth = p.width * factorX, bigHeight = p.height * factorY;
    std::vector<uint32_t> big(static_cast<size_t>(bigWidth) * bigHeight);
    for (int y = 0; y < bigHeight; ++y)
        for (int x = 0; x < bigWidth; ++x)
            big[static_cast<size_t>(y) * bigWidth + x] =
                colours[p.at[static_cast<size_t>(y / factorY) * p.width + x / factorX] & 15];
    if (bigWidth == w && bigHeight == h) return big;
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(big.data(), bigWidth, bigHeight, 32, 4 * bigWidth,
                                                           SDL_PIXELFORMAT_ARGB8888);
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    SDL_Surface* to =
        SDL_CreateRGBSurfaceWithFormatFrom(out.data(), w, h, 32, 4 * w, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(SDL_SoftStretchLinear(from, nullptr, to, nullptr), 0) << SDL_GetError();
    SDL_FreeSurface(to);
    SDL_FreeSurface(from);
    return out;
}
#endif

// A buffer with a margin around the rectangle, filled with a byte the scaler never writes there. A
// margin of 4 pixels of 4 bytes puts every row of a rectangle of a multiple of 4 pixels at a multiple
// of 16 bytes (the allocation's alignment), where the scaler takes other stores than at 3.
struct Buffer {
    int width = 0, height = 0, bytesPerPixel = 4, margin = 3;
    std::vector<uint8_t> bytes;
    Buffer(int w, int h, int bpp, int m = 3)
        : width(w), height(h), bytesPerPixel(bpp), margin(m),
          bytes(static_cast<size_t>((w + 2 * m) * bpp) * (h + 2 * m), 0xA5) {}
    int Pitch() const { return (width + 2 * margin) * bytesPerPixel; }
    mv::PixelTarget Target() { return {bytes.data(), Pitch(), margin, margin}; }
    uint32_t Pixel(int x, int y) const {
        uint32_t v = 0;
        std::memcpy(&v,
                    bytes.data() + static_cast<size_t>(y + margin) * Pitch() + (x + margin) * bytesPerPixel,
                    static_cast<size_t>(bytesPerPixel));
        return v;
    }
    bool MarginIntact() const {
        for (int y = 0; y < height + 2 * margin; ++y)
            for (int x = 0; x < width + 2 * margin; ++x) {
                const bool inside = x >= margin && x < width + margin && y >= margin && y < height + margin;
                for (int k = 0; k < bytesPerPixel && !inside; ++k)
                    if (bytes[static_cast<size_t>(y) * Pitch() + x * bytesPerPixel + k] != 0xA5) return false;
            }
        return true;
    }
};

#ifndef _WIN32
// The largest difference of one channel between the drawing and the reference.
int LargestDifference(const Buffer& b, const std::vector<uint32_t>& want) {
    int largest = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const uint32_t got = b.Pixel(x, y), w = want[static_cast<size_t>(y) * b.width + x];
            for (int shift = 0; shift < 32; shift += 8)
                largest = std::max(largest, std::abs(static_cast<int>((got >> shift) & 255) -
                                                     static_cast<int>((w >> shift) & 255)));
        }
    return largest;
}

TEST(Scaler, LooksAsTheWholeFactorEnlargementShrunkBySdl) {
    const std::array<uint32_t, 16> colours = Colours(7);
    const mv::PixelTable table = mv::MakePixelTable(colours, 4);
    struct Case {
        int sourceWidth, sourceHeight, width, height;
        const char* what;
    };
    const auto fit = [](int w, int h) {
        const mv::PictureRect r = mv::FitPicture(w, h);
        return std::pair{r.w, r.h};
    };
    std::vector<Case> cases;
    for (const auto& [w, h, what] :
         {std::tuple{1366, 768, "full screen 1366 x 768"}, std::tuple{1920, 1080, "full screen 1920 x 1080"},
          std::tuple{2560, 1440, "full screen 2560 x 1440"}, std::tuple{1280, 800, "full screen 1280 x 800"},
          std::tuple{1000, 750, "window 1000 x 750"},
          std::tuple{500, 375, "window smaller than the picture"}}) {
        const auto [rw, rh] = fit(w, h);
        cases.push_back({640, 480, rw, rh, what});
    }
    cases.push_back({640, 480, 1440, 1080, "1920 x 1080 filled, 2.25"});
    cases.push_back({640, 400, 1280, 960, "console 640 x 400 at 4:3, twice across"});
    cases.push_back({640, 400, 1024, 768, "console 640 x 400 at 4:3, 1.6 across"});
    for (const Case& c : cases) {
        const mv::Scale scale = mv::MakeScale(c.sourceWidth, c.sourceHeight, c.width, c.height);
        mv::Scale plain = scale; // without the SSSE3 tables: the plain code
        plain.groups.clear(), plain.spread.clear();
        for (const bool noise : {true, false}) {
            const Indices p = Picture(c.sourceWidth, c.sourceHeight, noise, 11);
            const std::vector<uint32_t> want =
                ThroughSdl(p, colours, c.width, c.height, scale.factorX, scale.factorY);
            for (const mv::Scale* s : {&scale, const_cast<const mv::Scale*>(&plain)}) {
                const std::string what = std::string(c.what) + (noise ? ", noise" : ", bands") +
                                         (s == &plain ? ", plain code" : "");
                Buffer b(c.width, c.height, 4);
                mv::ScaleRows(*s, table, p.Rows(), 0, c.height, b.Target());
                EXPECT_LE(LargestDifference(b, want), 1) << what;
                EXPECT_TRUE(b.MarginIntact()) << what;
            }
        }
    }
}
#endif

TEST(Scaler, WholeFactorsRepeatEveryPixelInEveryPixelSize) {
    const std::array<uint32_t, 16> colours = Colours(3);
    const Indices p = Picture(640, 480, true, 5);
    for (const int bpp : {1, 2, 3, 4})
        for (const int factor : {1, 2, 3, 4, 5}) {
            const mv::PixelTable table = mv::MakePixelTable(colours, bpp);
            const mv::Scale scale = mv::MakeScale(640, 480, 640 * factor, 480 * factor);
            ASSERT_TRUE(scale.replicates);
            mv::Scale plain = scale;
            plain.spread.clear();
            for (const mv::Scale* s : {&scale, const_cast<const mv::Scale*>(&plain)})
                for (const int margin : {3, 4}) {
                    Buffer b(640 * factor, 480 * factor, bpp, margin);
                    mv::ScaleRows(*s, table, p.Rows(), 0, b.height, b.Target());
                    const uint32_t mask = bpp == 4 ? 0xFFFFFFFFu : (1u << (8 * bpp)) - 1;
                    int wrong = 0;
                    for (int y = 0; y < b.height; ++y)
                        for (int x = 0; x < b.width; ++x)
                            wrong += b.Pixel(x, y) !=
                                     (colours[p.at[static_cast<size_t>(y / factor) * 640 + x / factor] & 15] &
                                      mask);
                    EXPECT_EQ(wrong, 0) << bpp << " bytes, factor " << factor << ", margin " << margin
                                        << (s == &plain ? ", plain code" : "");
                    EXPECT_TRUE(b.MarginIntact())
                        << bpp << " bytes, factor " << factor << ", margin " << margin;
                }
        }
}

// A host draws only the output rows that show a changed source row, in runs; the window must then
// hold exactly the new picture, as if drawn whole.
TEST(Scaler, RedrawingTheRowsOfChangedRowsGivesTheWholeNewPicture) {
    const mv::PixelTable table = mv::MakePixelTable(Colours(9), 4);
    std::mt19937 random(13);
    for (const auto& [w, h] :
         {std::pair{1024, 768}, std::pair{1440, 1080}, std::pair{1280, 960}, std::pair{500, 375}}) {
        const mv::Scale scale = mv::MakeScale(640, 480, w, h);
        const Indices before = Picture(640, 480, false, 1);
        Indices after = before;
        std::vector<bool> changed(480);
        for (int n = 0; n < 40; ++n) changed[random() % 480] = true;
        changed[0] = changed[479] = true;
        for (int y = 0; y < 480; ++y)
            if (changed[static_cast<size_t>(y)])
                for (int x = 0; x < 640; ++x) after.at[static_cast<size_t>(y) * 640 + x] ^= 0x05;
        Buffer partly(w, h, 4), whole(w, h, 4);
        mv::ScaleRows(scale, table, before.Rows(), 0, h, partly.Target());
        for (int y = 0; y < 480;) {
            if (!changed[static_cast<size_t>(y)]) {
                ++y;
                continue;
            }
            int end = y;
            while (end < 480 && changed[static_cast<size_t>(end)]) ++end;
            int first = 0, count = 0;
            mv::OutputRows(scale, y, end - y, first, count);
            mv::ScaleRows(scale, table, after.Rows(), first, count, partly.Target());
            y = end;
        }
        mv::ScaleRows(scale, table, after.Rows(), 0, h, whole.Target());
        EXPECT_EQ(partly.bytes, whole.bytes) << w << " x " << h;
    }
}

// After a change of two colours that only the right half holds, as the description pane's
// cross-fade, a host draws the span of columns in those colours alone: the window must hold the
// whole new picture, the pixels away from the span and from those colours untouched, and the
// columns said to be drawn must hold every pixel that changed.
TEST(Scaler, DrawingASpanInItsRecolouredColoursGivesTheWholeNewPicture) {
    std::mt19937 random(17);
    Indices p{640, 480, std::vector<uint8_t>(640 * 480)};
    constexpr uint8_t kOthers[] = {0, 1, 2, 3, 7, 8, 9, 10, 11, 12};
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            uint8_t c = kOthers[random() % 10];
            if (x >= 320 && y >= 40 && y < 440) {
                const bool text = x >= 336 && x < 600 && (y / 8) % 2 == 0 && (y < 200 || y >= 216);
                c = text && random() % 4 == 0 ? (random() % 2 ? 5 : 13) : 4;
            }
            p.at[static_cast<size_t>(y) * 640 + x] = static_cast<uint8_t>(c | (random() & 0xF0));
        }
    std::array<uint32_t, 16> colours = Colours(21);
    const mv::PixelTable before = mv::MakePixelTable(colours, 4);
    colours[5] ^= 0x00A0B0C0u, colours[13] ^= 0x00302010u;
    const mv::PixelTable after = mv::MakePixelTable(colours, 4);
    const mv::ScaleSpan span{320, 640, (1 << 5) | (1 << 13)};
    constexpr uint32_t kJunk = 0x5A5A5A5Au;
    for (const auto& size : {std::pair{1024, 768}, std::pair{1440, 1080}, std::pair{1280, 960},
                             std::pair{1920, 1440}, std::pair{640, 480}, std::pair{500, 375}}) {
        // Plain variables, not a structured binding: the lambda below captures the width.
        const int w = size.first, h = size.second;
        const mv::Scale scale = mv::MakeScale(640, 480, w, h);
        mv::Scale plain = scale;
        plain.groups.clear(), plain.spread.clear();
        for (const mv::Scale* s : {&scale, const_cast<const mv::Scale*>(&plain)})
            for (const int margin : {3, 4}) {
                const std::string what = std::to_string(w) + " x " + std::to_string(h) +
                                         (s == &plain ? ", plain" : "") + ", margin " +
                                         std::to_string(margin);
                Buffer partly(w, h, 4, margin), old(w, h, 4), whole(w, h, 4);
                mv::ScaleRows(*s, before, p.Rows(), 0, h, partly.Target());
                mv::ScaleRows(*s, before, p.Rows(), 0, h, old.Target());
                mv::ScaleRows(*s, after, p.Rows(), 0, h, whole.Target());
                // Junk where nothing may be drawn: left of the span, and the rows that show only the
                // pane's plain rows 200 to 215.
                int pureFirst = 0, pureCount = 0;
                mv::OutputRows(*s, 201, 14, pureFirst, pureCount);
                const auto junked = [&](int x, int y) {
                    return x < w / 2 - 2 || (y >= pureFirst && y < pureFirst + pureCount);
                };
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        if (junked(x, y))
                            std::memcpy(partly.bytes.data() +
                                            static_cast<size_t>(y + margin) * partly.Pitch() +
                                            4 * (x + margin),
                                        &kJunk, 4);
                const mv::DrawnColumns drawn =
                    mv::ScaleRows(*s, after, p.Rows(), 0, h, partly.Target(), span);
                int wrong = 0, missed = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        wrong += partly.Pixel(x, y) != (junked(x, y) ? kJunk : whole.Pixel(x, y));
                        missed += old.Pixel(x, y) != whole.Pixel(x, y) && (x < drawn.first || x >= drawn.end);
                    }
                EXPECT_EQ(wrong, 0) << what;
                EXPECT_EQ(missed, 0) << what;
                EXPECT_LT(drawn.first, drawn.end) << what;
                EXPECT_TRUE(partly.MarginIntact()) << what;
            }
    }
}

// The AVX2 filter, the SSSE3 filter and the plain code make the same bytes, at sizes whose last 16
// columns reach past the rectangle too, drawn whole and in spans that do not begin or end on 16
// output columns; the two recoloured colours are only in the spans, so that what the vectors draw
// beyond a span is what it showed.
TEST(Scaler, EveryFilterMakesTheSameBytes) {
#if defined(__x86_64__) || defined(__i386__)
    const bool avx2 = __builtin_cpu_supports("avx2");
#else
    const bool avx2 = false;
#endif
    const struct {
        int first, end, rowFirst, rowCount;
        uint16_t colours;
    } spans[] = {{0, 640, 0, 480, 0xFFFF},
                 {37, 411, 0, 480, (1 << 5) | (1 << 13)},
                 {101, 333, 77, 300, 0xFFFF},
                 {600, 640, 0, 480, (1 << 5) | (1 << 13)}};
    std::array<uint32_t, 16> colours = Colours(23);
    const mv::PixelTable before = mv::MakePixelTable(colours, 4);
    colours[5] ^= 0x00C0FFEEu, colours[13] ^= 0x70102030u;
    const mv::PixelTable after = mv::MakePixelTable(colours, 4);
    std::mt19937 random(29);
    for (const auto& span : spans) {
        Indices p = Picture(640, 480, true, 31);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                uint8_t& c = p.at[static_cast<size_t>(y) * 640 + x];
                if ((c & 15) == 5 || (c & 15) == 13) c ^= 1;
                if (x >= span.first && x < span.end && random() % 3 == 0) c = random() % 2 ? 5 : 13;
            }
        for (const auto& size : {std::pair{1024, 768}, std::pair{1440, 1080}, std::pair{1366, 1025},
                                 std::pair{1000, 750}, std::pair{1023, 767}}) {
            const int w = size.first, h = size.second;
            const mv::Scale wide = mv::MakeScale(640, 480, w, h);
            ASSERT_FALSE(wide.pairs.empty()) << w << " x " << h;
            mv::Scale narrow = wide;
            narrow.pairs.clear();
            mv::Scale plain = narrow;
            plain.groups.clear();
            std::vector<Buffer> drawn;
            for (const mv::Scale* s :
                 {&wide, const_cast<const mv::Scale*>(&narrow), const_cast<const mv::Scale*>(&plain)}) {
                Buffer& b = drawn.emplace_back(w, h, 4);
                mv::ScaleRows(*s, before, p.Rows(), 0, h, b.Target());
                int first = 0, count = 0;
                mv::OutputRows(*s, span.rowFirst, span.rowCount, first, count);
                mv::ScaleRows(*s, after, p.Rows(), first, count, b.Target(),
                              {span.first, span.end, span.colours});
            }
            const std::string what = std::to_string(w) + " x " + std::to_string(h) + ", columns " +
                                     std::to_string(span.first) + " to " + std::to_string(span.end);
            EXPECT_TRUE(drawn[0].bytes == drawn[2].bytes)
                << what << (avx2 ? ", AVX2" : ", SSSE3") << " and plain";
            EXPECT_TRUE(drawn[1].bytes == drawn[2].bytes) << what << ", SSSE3 and plain";
        }
    }
    if (!avx2)
        GTEST_SKIP() << "this processor has no AVX2: only the SSSE3 filter and the plain code compared";
}

TEST(Scaler, OutputRowsOfSourceRows) {
    // At 1.6 every 5 source rows make 8 output rows: 0, 0+1, 1, 1+2, 2+3, 3, 3+4, 4.
    const mv::Scale scale = mv::MakeScale(640, 480, 1024, 768);
    const struct {
        int first, count, outFirst, outCount;
    } cases[] = {{0, 1, 0, 2}, {1, 1, 1, 3}, {3, 2, 4, 4}, {479, 1, 766, 2}, {0, 480, 0, 768}, {5, 0, 0, 0}};
    for (const auto& c : cases) {
        int first = -1, count = -1;
        mv::OutputRows(scale, c.first, c.count, first, count);
        EXPECT_EQ(first, c.outFirst) << c.first << "+" << c.count;
        EXPECT_EQ(count, c.outCount) << c.first << "+" << c.count;
    }
    int first = -1, count = -1;
    mv::OutputRows(mv::MakeScale(640, 480, 640, 480), 7, 3, first, count);
    EXPECT_EQ(std::pair(first, count), std::pair(7, 3));
}

TEST(Scaler, SizesItCannotScaleDrawNothing) {
    const mv::PixelTable table = mv::MakePixelTable(Colours(1), 4);
    const Indices p = Picture(640, 480, true, 2);
    for (const auto& [w, h] : {std::pair{0, 480}, std::pair{640, -1}, std::pair{20000, 480}}) {
        const mv::Scale scale = mv::MakeScale(640, 480, w, h);
        EXPECT_TRUE(scale.rows.empty() && scale.columns.empty());
        std::vector<uint8_t> buffer(16, 0xA5);
        mv::ScaleRows(scale, table, p.Rows(), 0, 480, {buffer.data(), 4, 0, 0});
        EXPECT_EQ(buffer, std::vector<uint8_t>(16, 0xA5));
    }
    // Rows asked for beyond the rectangle are left out.
    const mv::Scale scale = mv::MakeScale(640, 480, 1024, 768);
    Buffer b(1024, 768, 4);
    mv::ScaleRows(scale, table, p.Rows(), 760, 100, b.Target());
    mv::ScaleRows(scale, table, p.Rows(), -5, 3, b.Target());
    EXPECT_TRUE(b.MarginIntact());
}

} // namespace
