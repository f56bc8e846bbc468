/*
 * Follows the description pane through UpdateDescription, which puts the new text in the layer
 * that is not showing and cross-fades to it through the colour registers. Each text layer is one
 * bit plane, 0 or 1, so over background 4 or 12 a text pixel has colour 5 or 13 in layer 0 and 6
 * or 14 in layer 1. PaneRig loads five entries and keeps the palette and the bare frame, against
 * which the tests compare registers and planes. A host callback samples the registers at every
 * retrace, which makes the steps of the fade visible.
 */
#include "archive/archive.hpp"
#include "archive/palette.hpp"
#include "platform/keyboard.hpp"
#include "platform/vga.hpp"
#include "run/browser.hpp"
#include "run/description_pane.hpp"
#include "support/archive_builder.hpp"
#include "support/rig.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

// Each line is 39 copies of one letter, as wide as the pane's columns 40 to 78. The letter tells
// which line landed on a row; after 26 lines the letters start again.
std::vector<std::string> Lines(int n, char first = 'A') {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) lines.push_back(std::string(39, static_cast<char>(first + i % 26)));
    return lines;
}

// Entry 0 with 3 lines, 1 with one line, 2 without a description, 3 with 25 lines, 4 with 30 lines.
struct PaneRig : mvtest::Rig {
    PaneRig() {
        mvtest::ArchiveBuilder b = mvtest::StandardArchive();
        b.entries = {{0, "Wurzel", "", Lines(3), "", ""},
                     {1, "Eins", "", Lines(1, 'X'), "", ""},
                     {1, "Leer", "", {}, "", ""},
                     {1, "Voll", "", Lines(25), "", ""},
                     {1, "Lang", "", Lines(30), "", ""}};
        Load(b.Build());
        mv::DrawBrowserFrame(p, true);
        // The registers have to hold the palette before a fade starts, because the first sample of
        // the cross-fade test expects t[5] in register 5.
        for (int i = 0; i < 16; ++i) mv::SetColourRegister(m, i, p.palette[i]);
        table = p.palette;
        // Taken before any description is drawn, so that every later difference in a text layer is
        // text.
        frame = m.vga.planes;
    }
    int32_t Description(int e) const {
        return p.archive.directory[static_cast<size_t>(e)].descriptionPosition;
    }
    // The list rows 0..24 where the layer differs from the bare frame in the pane; -1 for a change
    // anywhere else in the right half.
    std::set<int> InkRows(int layer) const {
        std::set<int> rows;
        const auto& plane = m.vga.planes[static_cast<size_t>(layer)];
        const auto& bare = frame[static_cast<size_t>(layer)];
        for (int y = 0; y < mv::kScreenHeight; ++y)
            for (int column = 40; column < 80; ++column)
                if (plane[static_cast<size_t>(80 * y + column)] !=
                    bare[static_cast<size_t>(80 * y + column)]) {
                    // The pane is 25 rows of 16 pixels from y = 40; y = 232 gives (232 - 40) / 16
                    // = row 12. Column 79 is outside it.
                    const bool inPane = y >= 40 && y <= 439 && column <= 78;
                    rows.insert(inPane ? (y - 40) / 16 : -1);
                }
        return rows;
    }
    // True when list row r of the layer shows the glyph of c in the pane's first cell.
    bool RowShows(int layer, int r, char c) const {
        // Compares whole plane bytes with the glyph, which works because the text starts on a byte
        // boundary, column 40. Row 12 begins at byte 80 * 232 + 40.
        for (int k = 0; k < 16; ++k)
            if (m.vga.planes[static_cast<size_t>(layer)][static_cast<size_t>(80 * (40 + 16 * r + k) + 40)] !=
                p.font.glyphs[16 * static_cast<uint8_t>(c) + k])
                return false;
        return true;
    }
    mv::PaletteTable table;
    decltype(mv::Vga::planes) frame;
};

std::set<int> Range(int from, int to) {
    std::set<int> s;
    for (int i = from; i <= to; ++i) s.insert(i);
    return s;
}

// The reference formula in floating point: t = 0 gives a, t = 63 gives b. For a = 10, b = 50, t =
// 3 it is 10 + 120 / 63 = 11.9, rounded to 12.
uint8_t Expected(uint8_t a, uint8_t b, int t) {
    return static_cast<uint8_t>(std::lround(a + t * (static_cast<double>(b) - a) / 63.0));
}

mv::Rgb Expected(mv::Rgb a, mv::Rgb b, int t) {
    return {Expected(a.r, b.r, t), Expected(a.g, b.g, t), Expected(a.b, b.b, t)};
}

TEST(DescriptionPane, MixRoundsToTheNearestValue) {
    for (int a : {0, 1, 10, 40, 63})
        for (int b : {0, 7, 50, 63})
            for (int t = 3; t <= 63; t += 4)
                EXPECT_EQ(mv::MixComponent(static_cast<uint8_t>(a), static_cast<uint8_t>(b), t),
                          Expected(static_cast<uint8_t>(a), static_cast<uint8_t>(b), t))
                    << a << " " << b << " " << t;
}

TEST(DescriptionPane, CrossFadeRegistersFollowTheFormulaAtEachStep) {
    PaneRig rig;
    const mv::PaletteTable& t = rig.table;
    std::vector<std::array<mv::Rgb, 4>> seen;
    // Samples one text colour and its counterpart in the other layer for both backgrounds: 5 and
    // 6, then 13 and 14.
    rig.host.onRetrace = [&](mv::Machine& m) {
        seen.push_back({mv::GetColourRegister(m, 5), mv::GetColourRegister(m, 6),
                        mv::GetColourRegister(m, 13), mv::GetColourRegister(m, 14)});
    };
    mv::UpdateDescription(rig.p, 1);
    ASSERT_EQ(seen.size(), 16u);
    // The last step's registers are set after the sixteenth retrace, so they need a seventeenth
    // sample.
    seen.push_back({mv::GetColourRegister(rig.m, 5), mv::GetColourRegister(rig.m, 6),
                    mv::GetColourRegister(rig.m, 13), mv::GetColourRegister(rig.m, 14)});
    // Each retrace comes before its step's registers are set; the new text is layer 1.
    EXPECT_EQ(seen[0][0], t[5]);
    for (size_t k = 1; k <= 16; ++k) {
        // Sample 1 belongs to level 3 and sample 16 to level 63, where the mix reaches its target
        // exactly.
        const int level = 3 + 4 * static_cast<int>(k - 1);
        SCOPED_TRACE(level);
        EXPECT_EQ(seen[k][1], Expected(t[4], t[7], level));
        EXPECT_EQ(seen[k][0], Expected(t[7], t[4], level));
        EXPECT_EQ(seen[k][3], Expected(t[12], t[15], level));
        EXPECT_EQ(seen[k][2], Expected(t[15], t[12], level));
    }
    EXPECT_EQ(seen[16][1], t[7]);
    EXPECT_EQ(seen[16][0], t[4]);
    EXPECT_EQ(seen[16][3], t[15]);
    EXPECT_EQ(seen[16][2], t[12]);
    EXPECT_EQ(rig.p.pane.descriptionLayer, 1);
    EXPECT_EQ(rig.p.pane.shownDescription, rig.Description(1));
    EXPECT_EQ(rig.m.vga.planeMask, 15);
}

TEST(DescriptionPane, ChangesAlternateTheLayersAndEraseTheOldText) {
    PaneRig rig;
    const mv::PaletteTable t = rig.table;
    mv::UpdateDescription(rig.p, 1);
    EXPECT_EQ(rig.p.pane.descriptionLayer, 1);
    // Blocks are centred on row 12: one line is on row 12, three lines are on rows 11 to 13.
    EXPECT_EQ(rig.InkRows(1), std::set<int>{12}); // one line on row 12
    EXPECT_TRUE(rig.RowShows(1, 12, 'X'));
    EXPECT_TRUE(rig.InkRows(0).empty());
    // Each change of layer swaps entries 5 with 6 and 13 with 14 in the program's palette, so a
    // second change brings the original table back.
    EXPECT_EQ(rig.p.palette[5], t[6]);
    EXPECT_EQ(rig.p.palette[6], t[5]);
    EXPECT_EQ(rig.p.palette[13], t[14]);
    EXPECT_EQ(rig.p.palette[14], t[13]);

    mv::UpdateDescription(rig.p, 0);
    EXPECT_EQ(rig.p.pane.descriptionLayer, 0);
    EXPECT_EQ(rig.InkRows(0), Range(11, 13));
    EXPECT_TRUE(rig.InkRows(1).empty());
    EXPECT_EQ(rig.p.palette, t);
    EXPECT_EQ(mv::GetColourRegister(rig.m, 5), t[7]);
    EXPECT_EQ(mv::GetColourRegister(rig.m, 6), t[4]);

    mv::UpdateDescription(rig.p, 2); // no description: the old text fades out, the pane stays empty
    // The layer changes even though nothing is drawn into the new one; position 0 stands for no
    // description.
    EXPECT_EQ(rig.p.pane.descriptionLayer, 1);
    EXPECT_EQ(rig.p.pane.shownDescription, 0);
    EXPECT_TRUE(rig.InkRows(0).empty());
    EXPECT_TRUE(rig.InkRows(1).empty());
    EXPECT_EQ(mv::GetColourRegister(rig.m, 6), t[7]);
    EXPECT_EQ(mv::GetColourRegister(rig.m, 5), t[4]);
}

TEST(DescriptionPane, TheSameDescriptionNeitherRedrawsNorFades) {
    PaneRig rig;
    mv::UpdateDescription(rig.p, 1);
    // Entry 2 now points at the text of entry 1. The pane compares description positions, not
    // entry numbers, so it sees no change.
    rig.p.archive.directory[2].descriptionPosition = rig.Description(1);
    const auto planes = rig.m.vga.planes;
    const long retraces = rig.host.retraces;
    mv::UpdateDescription(rig.p, 2);
    EXPECT_EQ(rig.host.retraces, retraces);
    EXPECT_EQ(rig.m.vga.planes, planes);
    EXPECT_EQ(rig.p.pane.descriptionLayer, 1);
}

TEST(DescriptionPane, AWaitingKeyOrAutoRepeatEndsTheFadeAtOnce) {
    for (bool key : {true, false}) {
        SCOPED_TRACE(key ? "key" : "autoRepeat");
        PaneRig rig;
        if (key)
            mv::PushKey(rig.m, mv::ExtendedKey(mv::scan::Down));
        else
            rig.p.browser.autoRepeat = 1;
        mv::UpdateDescription(rig.p, 1);
        // No step waits for a retrace, yet the registers must still end at their final colours.
        EXPECT_EQ(rig.host.retraces, 0);
        EXPECT_EQ(mv::GetColourRegister(rig.m, 6), rig.table[7]);
        EXPECT_EQ(mv::GetColourRegister(rig.m, 5), rig.table[4]);
        EXPECT_EQ(mv::GetColourRegister(rig.m, 14), rig.table[15]);
        EXPECT_EQ(mv::GetColourRegister(rig.m, 13), rig.table[12]);
        EXPECT_EQ(mv::KeyWaiting(rig.m), key); // the key is left for the browser
    }
}

TEST(DescriptionPane, LongBlocksKeepToTheListRows) {
    PaneRig rig;
    mv::UpdateDescription(rig.p, 3); // 25 lines fill rows 0..24
    EXPECT_EQ(rig.InkRows(1), Range(0, 24));
    EXPECT_TRUE(rig.RowShows(1, 0, 'A'));
    EXPECT_TRUE(rig.RowShows(1, 24, 'Y'));

    mv::UpdateDescription(rig.p, 4); // 30 lines: line 1 would be on row -3; rows 0..24 show lines 4..28
    EXPECT_EQ(rig.InkRows(0), Range(0, 24));
    EXPECT_TRUE(rig.RowShows(0, 0, 'D'));
    EXPECT_TRUE(rig.RowShows(0, 24, static_cast<char>('A' + 27 % 26)));
    EXPECT_TRUE(rig.InkRows(1).empty());
    for (int plane = 0; plane < 4; ++plane)
        for (size_t i = 0; i < 80 * 40; ++i) EXPECT_EQ(rig.m.vga.planes[plane][i], rig.frame[plane][i]) << i;
}

} // namespace
