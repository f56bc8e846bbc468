/*
 * Checks the two picture effects that work on a finished browser screen: switching the title
 * picture with its colour fade, and laying the lock picture into plane 3. TitleRig prepares the
 * screen and loads the colour registers from the palette table, because the fade is judged by what
 * the registers hold. The tests then look at the end state, or hook onRetrace to see the steps in
 * between.
 */
#include "archive/palette.hpp"
#include "archive/title_pictures.hpp"
#include "platform/vga.hpp"
#include "run/browser.hpp"
#include "support/archive_builder.hpp"
#include "support/rig.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TitleRig : mvtest::Rig {
    explicit TitleRig(const mvtest::ArchiveBuilder& b) {
        Load(b.Build());
        mv::DrawBrowserFrame(p, true);
        // Without this the registers would not match the table, and the comparison after two
        // switches would have no meaningful start.
        for (int i = 0; i < 16; ++i) mv::SetColourRegister(m, i, p.palette[i]);
    }
    std::array<mv::Rgb, 16> Registers() const {
        std::array<mv::Rgb, 16> r{};
        for (int i = 0; i < 16; ++i) r[i] = mv::GetColourRegister(m, i);
        return r;
    }
};

// The archive's two title pictures alternate, 0 to 1 and back to 0, with a fade of 16 retraces.
// Planes and registers must return exactly, so rounding in the fade may not leave a trace.
TEST(TitleSwitch, TwoSwitchesGiveBackTheFirstPictureAndColours) {
    TitleRig rig(mvtest::StandardArchive());
    const auto planes = rig.m.vga.planes;
    const auto registers = rig.Registers();
    const long before = rig.host.retraces;

    mv::SwitchTitlePicture(rig.p, rig.p.pane.descriptionLayer);
    EXPECT_EQ(rig.host.retraces - before, 16);
    EXPECT_EQ(rig.p.titlePictureNumber, 1);
    EXPECT_EQ(mv::PixelColour(rig.m.vga, 100, 10), 2); // TITEL1 is colour 2
    EXPECT_EQ(mv::GetColourRegister(rig.m, 1), (mv::Rgb{0, 40, 0}));
    EXPECT_EQ(mv::PixelColour(rig.m.vga, 100, 200), 4); // nothing below the title band

    mv::SwitchTitlePicture(rig.p, rig.p.pane.descriptionLayer);
    EXPECT_EQ(rig.p.titlePictureNumber, 0);
    EXPECT_EQ(rig.m.vga.planes, planes);
    EXPECT_EQ(rig.Registers(), registers);
}

// Register 1 goes from {63, 10, 0} to black in 16 steps, and the fraction of each change is
// dropped. For red, 63 / 16 = 3.9 takes away 3 and gives 60, then 7.9 takes away 7 and gives 56.
// Green's first share is below one, so it stays at 10. The last step must land exactly on 0.
TEST(TitleSwitch, RegistersMoveInTruncatedSteps) {
    mvtest::ArchiveBuilder b = mvtest::StandardArchive();
    mv::PaletteTable target = mvtest::TestPalette();
    target[1] = {0, 0, 0};
    b.Set("TITEL1.PCX", mvtest::SolidPicture(80, 32, 2, target));
    TitleRig rig(b);
    mv::SetColourRegister(rig.m, 1, {63, 10, 0});
    // Register 0 gets a value of its own so that the retrace check can show that the fade leaves
    // it alone.
    mv::SetColourRegister(rig.m, 0, {1, 2, 3});
    std::vector<int> red, green;
    rig.host.onRetrace = [&](mv::Machine& m) {
        red.push_back(mv::GetColourRegister(m, 1).r);
        green.push_back(mv::GetColourRegister(m, 1).g);
        EXPECT_EQ(mv::GetColourRegister(m, 0), (mv::Rgb{1, 2, 3}));
    };
    mv::SwitchTitlePicture(rig.p, rig.p.pane.descriptionLayer);
    EXPECT_EQ(red, (std::vector<int>{60, 56, 52, 48, 44, 40, 36, 32, 28, 24, 20, 16, 12, 8, 4, 0}));
    EXPECT_EQ(green, (std::vector<int>{10, 9, 9, 8, 7, 7, 6, 6, 5, 4, 4, 3, 2, 2, 1, 0}));
}

TEST(TitleSwitch, VisibleLayerOneGetsTheExchangedEntries) {
    for (int16_t layer : {int16_t{0}, int16_t{1}}) {
        SCOPED_TRACE(layer);
        TitleRig rig(mvtest::StandardArchive());
        rig.p.pane.descriptionLayer = layer;
        mv::SwitchTitlePicture(rig.p, rig.p.pane.descriptionLayer);
        const mv::PaletteTable stored = mvtest::TestPalette(); // TITEL1 differs only in entry 1
        // With layer 1 visible, entries 5 and 6 change places, and so do 13 and 14. The program's
        // table must hold the exchanged colours too, so that it still describes the registers.
        const int a = layer ? 6 : 5, b = layer ? 5 : 6, c = layer ? 14 : 13, d = layer ? 13 : 14;
        EXPECT_EQ(mv::GetColourRegister(rig.m, 5), stored[a]);
        EXPECT_EQ(mv::GetColourRegister(rig.m, 6), stored[b]);
        EXPECT_EQ(mv::GetColourRegister(rig.m, 13), stored[c]);
        EXPECT_EQ(mv::GetColourRegister(rig.m, 14), stored[d]);
        EXPECT_EQ(rig.p.palette[5], stored[a]);
    }
}

TEST(LockPicture, WritesPlaneThreeInFourInterlacedPasses) {
    TitleRig rig(mvtest::StandardArchive());
    mv::Machine& m = rig.m;
    // Eight pixels of colour 13 already have plane 3 set. The lock picture has a clear bit there,
    // so they must drop to 5: it writes zeros as well as ones.
    mv::FillBox(m, 8, 35, 15, 35, 13);
    const auto before = m.vga.planes;
    std::vector<int> rowsSetAtRetrace;
    rig.host.onRetrace = [&](mv::Machine& machine) {
        int n = 0;
        // Counted at x = 16, just right of the box filled above, whose colour 13 would otherwise
        // count as a set row.
        for (int y = 34; y <= 445; ++y) n += mv::PixelColour(machine.vga, 16, y) >= 8;
        rowsSetAtRetrace.push_back(n);
    };
    mv::DrawLockPicture(rig.p);
    // Stored rows 0, 8, 16, ... are set: screen rows 34, 66, ... of the first pass, 39, 71, ... of the
    // second.
    EXPECT_EQ(mv::PixelColour(m.vga, 8, 34), 12);
    EXPECT_EQ(mv::PixelColour(m.vga, 8, 38), 4);
    EXPECT_EQ(mv::PixelColour(m.vga, 8, 66), 12);
    EXPECT_EQ(mv::PixelColour(m.vga, 630, 39), 12);
    EXPECT_EQ(mv::PixelColour(m.vga, 0, 39), 15); // the frame's colour 7 takes plane 3 as well
    EXPECT_EQ(mv::PixelColour(m.vga, 8, 35), 5);  // colour 13 under a clear bit
    EXPECT_EQ(m.vga.planeMask, 8);
    EXPECT_EQ(rowsSetAtRetrace.size(), 8u);
    EXPECT_EQ(rowsSetAtRetrace[0], 13); // rows 34 + 32 k, k = 0..12, after the first pass
    for (int plane = 0; plane < 3; ++plane) EXPECT_EQ(m.vga.planes[plane], before[plane]);
    // Rows 33 and 446 border the area of rows 34 to 445, and 0 and 479 are the screen's edges;
    // plane 3 must be untouched in all four.
    for (int y : {0, 33, 446, 479})
        for (int x = 0; x < 80; ++x) EXPECT_EQ(m.vga.planes[3][80 * y + x], before[3][80 * y + x]);
}

} // namespace
