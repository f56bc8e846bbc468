#include "archive/archive.hpp"
#include "archive/font.hpp"
#include "platform/vga.hpp"
#include "support/archive_builder.hpp"
#include "support/rig.hpp"

#include <gtest/gtest.h>

namespace {

using mvtest::Rig;

// Every glyph row distinct and nonzero, glyph 0 included.
uint8_t GlyphByte(int c, int r) {
    return static_cast<uint8_t>((c * 7 + r * 16 + 1) | 1);
}

struct FontRig {
    FontRig() {
        mvtest::ArchiveBuilder b = mvtest::StandardArchive();
        std::string font(4096, '\0');
        for (int c = 0; c < 256; ++c)
            for (int r = 0; r < 16; ++r)
                font[static_cast<size_t>(16 * c + r)] = static_cast<char>(GlyphByte(c, r));
        b.Set("SCHRIFT.FNT", font);
        pointer = std::string(64, '\0');
        for (size_t i = 0; i < 64; ++i) pointer[i] = static_cast<char>(i * 3 + 1);
        b.Set("MAUS.CUR", pointer);
        b.entries = {{0, "Wurzel", "", {}, "", ""}};
        rig.Load(b.Build());
    }
    // Offsets of plane bytes that differ from zero.
    std::vector<std::pair<int, int>> Written() const {
        std::vector<std::pair<int, int>> out;
        for (int plane = 0; plane < 4; ++plane)
            for (int i = 0; i < mv::kPlaneSize; ++i)
                if (rig.m.vga.planes[static_cast<size_t>(plane)][static_cast<size_t>(i)] != 0)
                    out.emplace_back(plane, i);
        return out;
    }
    uint8_t At(int plane, int offset) const {
        return rig.m.vga.planes[static_cast<size_t>(plane)][static_cast<size_t>(offset)];
    }
    Rig rig;
    std::string pointer;
};

TEST(Font, LoadsTheFontAndThePointerShape) {
    FontRig f;
    for (int c : {0, 65, 155, 255})
        for (int r : {0, 15})
            EXPECT_EQ(f.rig.p.font.glyphs[static_cast<size_t>(16 * c + r)], GlyphByte(c, r));
    const auto shape = mv::ReadPointerShape(f.rig.p);
    EXPECT_EQ(std::string(shape.begin(), shape.end()), f.pointer);
}

TEST(Font, OneCharacterIsSixteenBytesDownTheColumn) {
    FontRig f;
    mv::SetPlaneMask(f.rig.m, 1);
    mv::DrawText(f.rig.p, 0, 0, "A");
    const auto written = f.Written();
    ASSERT_EQ(written.size(), 16u);
    for (int r = 0; r < 16; ++r) {
        EXPECT_EQ(written[static_cast<size_t>(r)], (std::pair<int, int>{0, 80 * r}));
        EXPECT_EQ(f.At(0, 80 * r), GlyphByte('A', r));
    }
    EXPECT_EQ(f.rig.m.vga.planeMask, 1);
}

TEST(Font, TextGoesToTheMaskedPlanesAtColumnAndRow) {
    FontRig f;
    mv::SetPlaneMask(f.rig.m, 0b1010);
    const std::string text("\x9B\0z", 3);
    mv::DrawText(f.rig.p, 12, 100, text);
    EXPECT_EQ(f.Written().size(), 2u * 3u * 16u);
    for (int plane : {1, 3})
        for (int k = 0; k < 3; ++k)
            for (int r = 0; r < 16; ++r)
                EXPECT_EQ(f.At(plane, 80 * (100 + r) + 12 + k),
                          GlyphByte(static_cast<uint8_t>(text[static_cast<size_t>(k)]), r));
    EXPECT_EQ(f.rig.m.vga.planeMask, 0b1010);

    // Drawing again replaces rather than combines; mask 0 and an empty text change nothing.
    const auto planes = f.rig.m.vga.planes;
    mv::DrawText(f.rig.p, 12, 100, text);
    EXPECT_EQ(f.rig.m.vga.planes, planes);
    mv::DrawText(f.rig.p, 30, 200, "");
    mv::SetPlaneMask(f.rig.m, 0);
    mv::DrawText(f.rig.p, 40, 300, "Hallo");
    EXPECT_EQ(f.rig.m.vga.planes, planes);
}

TEST(Font, TextBeyondTheScreenIsNotWrittenOutsideThePlanes) {
    struct Case {
        int column, row;
        std::string text;
        std::vector<int> offsets; // first offsets written, in order
        size_t count;
    };
    const Case cases[] = {
        {79, 0, "ab", {79, 80}, 32},   // the second cell runs into the next pixel row
        {0, 470, "x", {80 * 470}, 10}, // rows past 479 dropped
        {0, -10, "x", {0}, 6},         // rows before 0 dropped
        {0, 30000, "x", {}, 0},
        {-5, 0, "abcdefg", {0, 1}, 16 * 2 + 15 * 5}, // the cells left of offset 0 lose their top row
        {1000000, 1000000, "x", {}, 0},
        {-2147483647, -2147483647, "x", {}, 0},
    };
    for (const Case& c : cases) {
        FontRig f;
        mv::SetPlaneMask(f.rig.m, 1);
        mv::DrawText(f.rig.p, c.column, c.row, c.text);
        const auto written = f.Written();
        EXPECT_EQ(written.size(), c.count) << c.column << "," << c.row;
        for (size_t i = 0; i < c.offsets.size() && i < written.size(); ++i)
            EXPECT_EQ(written[i].second, c.offsets[i]) << c.column << "," << c.row;
    }
}

} // namespace
