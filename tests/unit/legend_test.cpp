/*
 * Draws the palette legend over a screen filled with colour 9 and reads single pixels back to pin
 * its layout. The strip takes rows 462 to 479: a line in the brightest palette colour at top and
 * bottom, and between them 16 numbered swatches on black. The brightest-colour search is tested by
 * itself first, since the line colour depends on it.
 */
#include "archive/palette_legend.hpp"

#include "platform/vga.hpp"
#include "step_host.hpp"
#include "support/archive_builder.hpp"
#include "support/rig.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

mv::PaletteTable Greys() {
    mv::PaletteTable t{};
    for (int i = 0; i < 16; ++i)
        t[i] = {static_cast<uint8_t>(4 * i), static_cast<uint8_t>(4 * i), static_cast<uint8_t>(4 * i)};
    return t;
}

TEST(PaletteLegend, BrightestIsTheFirstLargestSum) {
    mv::PaletteTable t = Greys();
    // Greys tops out at entry 15 with 3 * 60 = 180. Once entry 7 holds the same sum, the lower
    // index wins the tie.
    EXPECT_EQ(mv::BrightestColour(t), 15);
    t[7] = t[15];
    EXPECT_EQ(mv::BrightestColour(t), 7);
    t[9] = {0, 0, 63}; // sum 63, less than 7's
    EXPECT_EQ(mv::BrightestColour(t), 7);
    t[3] = {63, 63, 63};
    t[7] = {62, 63, 63};
    // Entry 3 sums to 189 and entry 7 to 188, so a difference of one in one component decides.
    EXPECT_EQ(mv::BrightestColour(t), 3);
    EXPECT_EQ(mv::BrightestColour(mv::PaletteTable{}), 0);
}

struct LegendRig {
    LegendRig() {
        rig.Load(mvtest::StandardArchive().Build());
        mv::SetPlaneMask(rig.m, 15);
        mv::FillBox(rig.m, 0, 0, 639, 479, 9); // the picture under the strip
    }
    mvtest::Rig rig;
    // Refers into rig, so rig has to be declared before it.
    mv::Program& p = rig.p;
    uint8_t At(int x, int y) const { return mv::PixelColour(rig.m.vga, x, y); }
};

TEST(PaletteLegend, StripSwatchesAndLines) {
    LegendRig r;
    r.p.palette = Greys();
    r.p.palette[2] = {63, 63, 63}; // brightest
    // A partial mask is left set on purpose: the legend has to write all four planes whatever mask
    // it finds, and it leaves the mask at 15.
    mv::SetPlaneMask(r.p.m, 5);
    mv::DrawPaletteLegend(r.p);
    EXPECT_EQ(r.p.m.vga.planeMask, 15);
    for (int x = 0; x < 640; ++x) {
        EXPECT_EQ(r.At(x, 461), 9) << x;
        EXPECT_EQ(r.At(x, 462), 2) << x;
        EXPECT_EQ(r.At(x, 479), 2) << x;
    }
    for (int i = 0; i < 16; ++i) {
        for (int y = 463; y <= 478; ++y) {
            // Right of the number cells the swatch is whole; between swatches the strip is black.
            for (int x = 40 * i + 32; x <= 40 * i + 38; ++x)
                EXPECT_EQ(r.At(x, y), i) << i << " " << x << " " << y;
            // The gap runs on to the first column of the next swatch, 40 * (i + 1) + 8. For i = 15
            // the screen ends first, so only x = 639 is checked.
            for (int x = 40 * i + 39; x <= 40 * i + 47 && x < 640; ++x) EXPECT_EQ(r.At(x, y), 0) << x;
        }
    }
    for (int x = 0; x < 8; ++x) EXPECT_EQ(r.At(x, 470), 0);
}

TEST(PaletteLegend, NumbersStayReadableInsideTheirSwatches) {
    LegendRig r;
    r.p.palette = Greys();
    mv::DrawPaletteLegend(r.p);
    for (int i = 0; i < 16; ++i) {
        // Grey i has the value 4 * i. Swatch 7 (28) is 32 away from entry 15 and 28 from entry 0,
        // so it gets 15; swatch 8 (32) is the other way round and gets 0.
        const int ink = i < 8 ? 15 : 0; // the grey farthest in brightness
        const std::string number = " " + std::to_string(i);
        for (size_t k = 0; k < number.size(); ++k) {
            // A glyph is 16 bytes, one per row, with the leftmost pixel in the top bit.
            const uint8_t* glyph = &r.p.font.glyphs[static_cast<uint8_t>(number[k]) * 16u];
            for (int row = 0; row < 16; ++row)
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = 40 * i + 8 + 8 * static_cast<int>(k) + bit;
                    const bool set = (glyph[row] & (0x80 >> bit)) != 0;
                    ASSERT_EQ(r.At(x, 463 + row), set ? ink : i)
                        << "swatch " << i << " x " << x << " row " << row;
                }
        }
    }
}

TEST(PaletteLegend, AllBlackPaletteAndDrawingTwice) {
    LegendRig r;
    r.p.palette = mv::PaletteTable{};
    mv::DrawPaletteLegend(r.p);
    // With all sums equal the brightest colour is entry 0, so the lines replace the 9 beneath them
    // with 0.
    EXPECT_EQ(r.At(100, 462), 0);
    EXPECT_EQ(r.At(100, 479), 0);

    LegendRig once, twice;
    once.p.palette = twice.p.palette = mvtest::TestPalette();
    mv::DrawPaletteLegend(once.p);
    mv::DrawPaletteLegend(twice.p);
    mv::DrawPaletteLegend(twice.p);
    // Equal planes show that the result does not depend on a legend already being there.
    EXPECT_EQ(once.rig.m.vga.planes, twice.rig.m.vga.planes);
}

} // namespace
