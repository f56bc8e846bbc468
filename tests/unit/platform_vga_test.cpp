/*
 * Checks writes to the four bit planes, the boxes and lines drawn through them, and the picture
 * rendered from them. Each test switches a fresh Machine to graphics mode, draws, and then reads
 * back either raw plane bytes or the colour index that PixelColour gathers from all four planes.
 * The parameterised suites run one body over many plane masks and pixel spans, where errors at
 * single bits would show.
 */
#include "platform/render.hpp"
#include "platform/vga.hpp"

#include <gtest/gtest.h>
#include <random>

namespace {

struct MaskCase {
    uint8_t mask;
    uint8_t expected[4]; // plane bytes after writing 0xFF over 0x0F in every plane
};

class PlaneMask : public testing::TestWithParam<MaskCase> {};

TEST_P(PlaneMask, WritesReachOnlyTheSelectedPlanes) {
    mv::Machine m;
    mv::SetGraphicsMode(m);
    for (auto& plane : m.vga.planes) plane[81] = 0x0F;
    mv::SetPlaneMask(m, GetParam().mask);
    mv::WriteByte(m, 81, 0xFF);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(m.vga.planes[p][81], GetParam().expected[p]) << "plane " << p;
}

INSTANTIATE_TEST_SUITE_P(
    Masks, PlaneMask,
    testing::Values(MaskCase{0, {0x0F, 0x0F, 0x0F, 0x0F}}, MaskCase{1, {0xFF, 0x0F, 0x0F, 0x0F}},
                    MaskCase{3, {0xFF, 0xFF, 0x0F, 0x0F}}, MaskCase{5, {0xFF, 0x0F, 0xFF, 0x0F}},
                    MaskCase{8, {0x0F, 0x0F, 0x0F, 0xFF}}, MaskCase{15, {0xFF, 0xFF, 0xFF, 0xFF}}));

TEST(Planes, WritesOutsideTheScreenChangeNothing) {
    mv::Machine m;
    mv::SetGraphicsMode(m);
    const auto before = m.vga.planes;
    mv::WriteByte(m, -1, 0xFF);
    mv::WriteByte(m, mv::kPlaneSize, 0xFF);
    // This fill covers offsets -100 to -1, so it ends directly before the first byte on the
    // screen; the next one starts directly behind the last.
    mv::FillBytes(m, -100, 0xFF, 100);
    mv::FillBytes(m, mv::kPlaneSize, 0xFF, 10);
    EXPECT_EQ(m.vga.planes, before);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    mv::WriteBytes(m, mv::kPlaneSize - 2, bytes, 4); // the part on the screen lands, the rest is dropped
    EXPECT_EQ(m.vga.planes[0][mv::kPlaneSize - 2], 1);
    EXPECT_EQ(m.vga.planes[0][mv::kPlaneSize - 1], 2);
    // Bytes 1 and 2 fall on offsets -2 and -1 and are dropped, so the source must advance with
    // them for 3 and 4 to land at 0 and 1.
    mv::WriteBytes(m, -2, bytes, 4);
    EXPECT_EQ(m.vga.planes[3][0], 3);
    EXPECT_EQ(m.vga.planes[3][1], 4);
}

TEST(Planes, ColourIndexComesFromTheFourPlanes) {
    mv::Machine m;
    mv::SetGraphicsMode(m);
    // Plane p gives bit p of the colour: mask 0b1010 selects planes 1 and 3, so a set pixel reads
    // 2 + 8 = 10. Offset 80 * 3 + 2 with the top bit is the leftmost of its eight pixels, x = 16
    // in row 3.
    mv::SetPlaneMask(m, 0b1010);
    mv::WriteByte(m, 80 * 3 + 2, 0x80);
    EXPECT_EQ(mv::PixelColour(m.vga, 16, 3), 10);
    EXPECT_EQ(mv::PixelColour(m.vga, 17, 3), 0);
}

TEST(Boxes, DottedOutlineSetsEverySecondPixelAndErasesTheSame) {
    mv::Machine m;
    mv::SetGraphicsMode(m);
    mv::FillBox(m, 0, 0, 639, 479, 4);
    mv::DrawBox(m, 21, 55, 101, 71, 7, 0xAAAA);
    int set = 0;
    for (int x = 21; x <= 101; ++x) set += mv::PixelColour(m.vga, x, 55) == 7;
    EXPECT_EQ(set, 41); // 81 pixels, starting with a set one
    EXPECT_EQ(mv::PixelColour(m.vga, 21, 55), 7);
    EXPECT_EQ(mv::PixelColour(m.vga, 22, 55), 4);
    EXPECT_EQ(mv::PixelColour(m.vga, 60, 60), 4); // inside stays
    // The same pattern over the same corners hits the same pixels, so drawing in the background
    // colour 4 must leave no trace of the outline.
    mv::DrawBox(m, 21, 55, 101, 71, 4, 0xAAAA);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(mv::PixelColour(m.vga, x, y), 4) << x << "," << y;
}

TEST(Boxes, PrimitivesClipAtTheScreenEdges) {
    mv::Machine m;
    mv::SetGraphicsMode(m);
    mv::FillBox(m, -50, -50, 10, 10, 9);
    // Clipping must not pull the far edges in to the border: only the left and top edges are on
    // the screen, so (631, 475) stays 0.
    mv::DrawBox(m, 630, 470, 700, 500, 3);
    mv::DrawLine(m, -10, 479, 1000, 479, 5);
    // The line gains 20 columns over 40 rows, so it enters row 0 at x = 610. Moving its start to
    // (600, 0) instead would change the slope.
    mv::DrawLine(m, 600, -20, 620, 20, 6);
    EXPECT_EQ(mv::PixelColour(m.vga, 0, 0), 9);
    EXPECT_EQ(mv::PixelColour(m.vga, 10, 10), 9);
    EXPECT_EQ(mv::PixelColour(m.vga, 11, 10), 0);
    EXPECT_EQ(mv::PixelColour(m.vga, 630, 475), 3);
    EXPECT_EQ(mv::PixelColour(m.vga, 631, 475), 0);
    EXPECT_EQ(mv::PixelColour(m.vga, 0, 479), 5);
    EXPECT_EQ(mv::PixelColour(m.vga, 639, 479), 5);
    EXPECT_EQ(mv::PixelColour(m.vga, 610, 0), 6);
}

struct SpanCase {
    int x1, x2;   // as passed to the primitive
    int from, to; // the pixels that must take the colour
};

class Spans : public testing::TestWithParam<SpanCase> {};

// Over a background of every colour, a span sets exactly its pixels in all planes, whichever bits of
// its first and last byte it covers.
TEST_P(Spans, LinesAndBoxesSetTheirPixelsAndKeepTheRest) {
    const SpanCase c = GetParam();
    for (const bool box : {false, true}) {
        mv::Machine m;
        mv::SetGraphicsMode(m);
        std::mt19937 bits(7);
        for (auto& plane : m.vga.planes)
            for (auto& b : plane) b = static_cast<uint8_t>(bits());
        const mv::Vga before = m.vga;
        if (box)
            mv::FillBox(m, c.x1, 9, c.x2, 10, 6);
        else
            mv::DrawLine(m, c.x1, 10, c.x2, 10, 6);
        for (int y = 8; y <= 11; ++y)
            for (int x = 0; x < mv::kScreenWidth; ++x) {
                // Rows 8 and 11 are never inside, so they catch a primitive that spills over
                // vertically; the box fills rows 9 and 10, the line only row 10.
                const bool inside = x >= c.from && x <= c.to && (y == 10 || (box && y == 9));
                ASSERT_EQ(mv::PixelColour(m.vga, x, y), inside ? 6 : mv::PixelColour(before, x, y))
                    << (box ? "box " : "line ") << x << "," << y;
            }
    }
}

// The spans lie within one byte, fill one exactly, cross a boundary, or run over whole bytes
// between partial ones. The last three have swapped ends or leave the screen: 20 to 3 must draw 3
// to 20.
INSTANTIATE_TEST_SUITE_P(Ranges, Spans,
                         testing::Values(SpanCase{3, 3, 3, 3}, SpanCase{3, 5, 3, 5}, SpanCase{0, 7, 0, 7},
                                         SpanCase{7, 8, 7, 8}, SpanCase{8, 15, 8, 15}, SpanCase{9, 22, 9, 22},
                                         SpanCase{5, 634, 5, 634}, SpanCase{20, 3, 3, 20},
                                         SpanCase{-10, 2, 0, 2}, SpanCase{637, 900, 637, 639}));

TEST(Render, ColourNShowsRegisterNAndThePointerIsComposedOverIt) {
    mv::Machine m;
    mv::SetGraphicsMode(m);
    mv::FillBox(m, 0, 0, 639, 479, 2);
    mv::SetColourRegister(m, 2, {63, 0, 0});
    mv::SetColourRegister(m, 15, {0, 0, 63});
    m.mouse.cursorMask[0] = 0x8000; // screen mask 0, cursor 1: colour 15
    m.mouse.screenMask[0] = 0x7FFF;
    m.mouse.visibility = 0;
    m.mouse.x = 100, m.mouse.y = 50;
    std::vector<uint32_t> pixels(640 * 480);
    mv::RenderGraphics(m, pixels.data());
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[50 * 640 + 100], 0xFF0000FFu);
    EXPECT_EQ(pixels[50 * 640 + 101], 0xFFFF0000u);
    EXPECT_EQ(mv::PixelColour(m.vga, 100, 50), 2); // never drawn into the planes
}

} // namespace
