/*
 * Paints a square icon by asking, at 16 points in each pixel, what colour lies there, and
 * averaging the answers into colour and alpha. Points live in a unit square, u to the right and v
 * downwards, so the same shapes serve every size. DrawIcon measures the ink of the font's M once;
 * Sample then asks LetterSample first and falls back to RainbowSample. An empty answer means
 * transparent ground.
 */
#include "icon.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace mv::art {

namespace {

constexpr std::array<Colour, 7> kRainbow = {
    {{63, 0, 0}, {63, 37, 0}, {63, 63, 0}, {0, 63, 0}, {0, 63, 63}, {0, 0, 63}, {63, 0, 63}}};

// The letter's ink rows and columns inside its 8 x 16 cell.
struct GlyphBox {
    // Starts inside out, so the first ink pixel sets all four edges. A blank glyph leaves right at
    // -1, which DrawIcon tests before anything divides by the box's size.
    int left = 8, right = -1, top = 16, bottom = -1;
};

// Outside the cell there is no ink, so LetterSample can probe neighbours and far-off points
// without a check of its own.
bool Ink(const Font& font, uint8_t code, int column, int row) {
    if (column < 0 || column > 7 || row < 0 || row > 15) return false;
    return (font.glyphs[16u * code + static_cast<unsigned>(row)] & (0x80 >> column)) != 0;
}

GlyphBox InkBox(const Font& font, uint8_t code) {
    GlyphBox b;
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 8; ++column)
            if (Ink(font, code, column, row)) {
                b.left = std::min(b.left, column), b.right = std::max(b.right, column);
                b.top = std::min(b.top, row), b.bottom = std::max(b.bottom, row);
            }
    return b;
}

// The M, one glyph pixel of black outline around its white ink.
std::optional<Colour> LetterSample(const Font& font, const GlyphBox& m, double u, double v) {
    constexpr double kLeft = 0.30, kRight = 0.70, kTop = 0.36, kBottom = 0.84;
    const double cellW = (kRight - kLeft) / (m.right - m.left + 1),
                 cellH = (kBottom - kTop) / (m.bottom - m.top + 1);
    // Floor, not a plain cast: a point 0.3 cells left of the box belongs to the column before it,
    // while a cast would pull it into the first column and widen the letter.
    const int column = m.left + static_cast<int>(std::floor((u - kLeft) / cellW));
    const int row = m.top + static_cast<int>(std::floor((v - kTop) / cellH));
    if (Ink(font, 'M', column, row)) return Colour{63, 63, 63};
    const double ou = (u - kLeft) / cellW, ov = (v - kTop) / cellH;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            // Distance, in glyph pixels, to the neighbour's nearest edge or corner. For a point
            // 0.3 into its cell, an inked left neighbour is 0.3 away and blackens it; the right
            // one is 0.7 away and too far.
            const double near = std::hypot(dx == 0 ? 0 : ou - std::floor(ou) - (dx > 0 ? 1 : 0),
                                           dy == 0 ? 0 : ov - std::floor(ov) - (dy > 0 ? 1 : 0));
            if (near < 0.45 && Ink(font, 'M', column + dx, row + dy)) return Colour{0, 0, 0};
        }
    return std::nullopt;
}

// Seven arches around the letter, band 1 outermost, each with a dark seam like the logo's, and
// speed lines under the arch (below its centre, where no arch is).
std::optional<Colour> RainbowSample(double u, double v) {
    constexpr double kCentreY = 0.72, kOuter = 0.49, kBand = 0.045;
    const double d = std::hypot(u - 0.5, v - kCentreY);
    if (v <= kCentreY && d <= kOuter && d >= kOuter - 7 * kBand) {
        const double into = (kOuter - d) / kBand;
        // At d = 0.42 into is 1.56, so index 1 gives orange; at d = 0.36 it is 2.89 and falls in
        // the gap. The min keeps the index in range where into reaches 7 at the inner rim.
        const int g = std::min(6, static_cast<int>(into));
        if (into - g > 0.85) return std::nullopt;
        return kRainbow[static_cast<size_t>(g)];
    }
    for (int g = 0; g < 7; ++g) {
        const double top = kCentreY + 0.02 + 0.035 * g;
        const double half = 0.46 - 0.05 * g;
        if (v >= top && v < top + 0.024 && std::abs(u - 0.5) <= half) return kRainbow[static_cast<size_t>(g)];
    }
    return std::nullopt;
}

// The colour at a point of the unit square, or nothing where the ground shows.
std::optional<Colour> Sample(const Font& font, const GlyphBox& m, double u, double v) {
    if (const auto letter = LetterSample(font, m, u, v)) return letter;
    return RainbowSample(u, v);
}

} // namespace

std::vector<uint32_t> DrawIcon(const Font& font, int size) {
    constexpr int kSamples = 4;
    const GlyphBox m = InkBox(font, 'M');
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
    if (m.right < 0) return pixels;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0;
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double u = (x + (sx + 0.5) / kSamples) / size,
                                 v = (y + (sy + 0.5) / kSamples) / size;
                    if (const auto c = Sample(font, m, u, v)) {
                        r += c->red, g += c->green, b += c->blue;
                        ++covered;
                    }
                }
            if (covered == 0) continue;
            // Divides by the covered points only, so an edge pixel keeps its full colour and alpha
            // alone carries the coverage: 8 white points of 16 give 0x80FFFFFF.
            const auto eight = [&](double sum) {
                return static_cast<uint32_t>(std::lround(sum / covered * 255 / 63));
            };
            const auto alpha = static_cast<uint32_t>(std::lround(255.0 * covered / (kSamples * kSamples)));
            pixels[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] =
                alpha << 24 | eight(r) << 16 | eight(g) << 8 | eight(b);
        }
    return pixels;
}

} // namespace mv::art
