#include "archive/palette_legend.hpp"

#include "platform/vga.hpp"

#include <cstdlib>
#include <string>

namespace mv {

namespace {

int ColourSum(const Rgb& c) {
    return c.r + c.g + c.b;
}

// The colour of the palette whose brightness lies farthest from that of colour i (first on ties).
int ContrastColour(const PaletteTable& table, int i) {
    int best = 0, bestDistance = -1;
    for (int j = 0; j < 16; ++j) {
        const int distance = std::abs(ColourSum(table[j]) - ColourSum(table[i]));
        if (distance > bestDistance) best = j, bestDistance = distance;
    }
    return best;
}

// Draws text in colour ink over cells that hold only colour paper: planes where both agree keep
// their bits, so the swatch stays whole around the glyphs.
void DrawTextOnColour(Program& p, int column, int row, const std::string& text, int ink, int paper) {
    const auto setPlanes = static_cast<uint8_t>(ink & ~paper & 15);
    const auto clearPlanes = static_cast<uint8_t>(paper & ~ink & 15);
    for (size_t k = 0; k < text.size(); ++k) {
        const size_t glyph = static_cast<uint8_t>(text[k]) * 16u;
        for (int r = 0; r < 16; ++r) {
            const uint8_t bits = p.font.glyphs[glyph + static_cast<size_t>(r)];
            const int32_t offset = kBytesPerRow * (row + r) + column + static_cast<int>(k);
            if (setPlanes != 0) {
                SetPlaneMask(p.m, setPlanes);
                WriteByte(p.m, offset, bits);
            }
            if (clearPlanes != 0) {
                SetPlaneMask(p.m, clearPlanes);
                WriteByte(p.m, offset, static_cast<uint8_t>(~bits));
            }
        }
    }
    SetPlaneMask(p.m, 15);
}

} // namespace

int BrightestColour(const PaletteTable& table) {
    int brightest = 0;
    for (int i = 1; i < 16; ++i)
        if (ColourSum(table[i]) > ColourSum(table[brightest])) brightest = i;
    return brightest;
}

void DrawPaletteLegend(Program& p) {
    const int brightest = BrightestColour(p.palette);
    SetPlaneMask(p.m, 15);
    FillBox(p.m, 0, 463, 639, 478, 0);
    for (int i = 0; i < 16; ++i) {
        FillBox(p.m, 40 * i + 8, 463, 40 * i + 38, 478, static_cast<uint8_t>(i));
        // The index number goes inside its own swatch (byte columns 5i+1 to 5i+3, rows 463 to 478),
        // after the swatch is filled and in a colour that contrasts with it, so nothing covers it.
        DrawTextOnColour(p, 5 * i + 1, 463, " " + std::to_string(i), ContrastColour(p.palette, i), i);
    }
    DrawLine(p.m, 0, 462, 639, 462, static_cast<uint8_t>(brightest));
    DrawLine(p.m, 0, 479, 639, 479, static_cast<uint8_t>(brightest));
}

} // namespace mv
