/*
 * Checks the wave animation against a second calculation of its picture. The table tests compare
 * the stored sine values with the formula and confirm the index range; RuleColours then uses that
 * table to work out a whole picture for a given phase. RunFrames records the row colours at each
 * retrace and pushes a key after the last wanted frame, which ends the animation. The closing fade
 * adds 32 retraces, so the expected totals are the number of frames plus 32.
 */
#include "screens/wave_animation.hpp"

#include "platform/keyboard.hpp"
#include "platform/mouse_driver.hpp"
#include "platform/vga.hpp"
#include "support/rig.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// waveTable entry k, k from -1 to 718.
int Wave(const std::array<int8_t, 720>& table, int k) {
    // The table starts at k = -1, so element 0 holds that entry and k = 718 is the last of the
    // 720.
    return table[static_cast<size_t>(k + 1)];
}

TEST(WaveTable, FollowsTheSineFromThreeWithItsExtremesNear30And90) {
    const std::array<int8_t, 720> table = mv::MakeWaveTable();
    EXPECT_EQ(Wave(table, 0), 3);
    EXPECT_EQ(Wave(table, -1), 3);
    for (int k = -1; k <= 718; ++k) {
        // 1.8 * sin + 3.5 lies between 1.7 and 5.3, so rounding down gives 1 to 5. For k = 0 it is
        // 3.5, which gives 3.
        EXPECT_EQ(Wave(table, k), static_cast<int>(std::floor(1.8 * std::sin(k / 19.0) + 3.5))) << k;
        EXPECT_GE(Wave(table, k), 1);
        EXPECT_LE(Wave(table, k), 5);
    }
    // Within the first period the runs of 5 and of 1 are centred near 30 and 90.
    const auto centre = [&](int value) {
        // The period is 2 * pi * 19, about 119.4, so k below 119 covers one wave. Its peak is near
        // 19 * pi / 2 = 29.8 and its trough near 89.5.
        int sum = 0, n = 0;
        for (int k = 0; k < 119; ++k)
            if (Wave(table, k) == value) sum += k, ++n;
        return static_cast<double>(sum) / n;
    };
    EXPECT_NEAR(centre(5), 30, 1.5);
    EXPECT_NEAR(centre(1), 90, 1.5);
}

TEST(WaveTable, CoversEveryIndexTheRowsUse) {
    int lowest = 1000, highest = -1000;
    // Runs through the indices of all three row families, for the current phase and for the one
    // before. Phase 0 with y = 0 gives the lowest, 0 + 0 - 1 = -1, and phase 0 with y = 477 the
    // highest, 241 + 477 = 718. (phase - 1) / 2 is 0 for phase 0, because integer division drops
    // the fraction towards zero.
    for (int phase = 0; phase < 240; ++phase)
        for (int y = 0; y <= 477; y += 3)
            for (int k : {phase + y, phase + y - 1, 240 + y - phase, 241 + y - phase, phase / 2 + y,
                          (phase - 1) / 2 + y})
                lowest = std::min(lowest, k), highest = std::max(highest, k);
    EXPECT_EQ(lowest, -1);
    EXPECT_EQ(highest, 718);
}

// The colour each pixel row shows, read at both ends of the row.
std::vector<uint8_t> RowColours(const mv::Machine& m) {
    std::vector<uint8_t> rows(480);
    for (int y = 0; y < 480; ++y) {
        rows[static_cast<size_t>(y)] = mv::PixelColour(m.vga, 0, y);
        EXPECT_EQ(mv::PixelColour(m.vga, 639, y), rows[static_cast<size_t>(y)]) << y;
    }
    return rows;
}

// The row colours of a complete picture whose last frame used phase.
std::vector<uint8_t> RuleColours(int phase) {
    // The rows take turns between three families with colours 1 to 5, 6 to 10 and 11 to 15. The
    // second family runs against the first, as its index falls with the phase, and the third moves
    // at half speed. For phase 0 the first three rows are 3, 8 and 13.
    const std::array<int8_t, 720> table = mv::MakeWaveTable();
    std::vector<uint8_t> rows(480);
    for (int y = 0; y <= 477; y += 3) {
        rows[static_cast<size_t>(y)] = static_cast<uint8_t>(Wave(table, phase + y));
        rows[static_cast<size_t>(y + 1)] = static_cast<uint8_t>(5 + Wave(table, 240 + y - phase));
        rows[static_cast<size_t>(y + 2)] = static_cast<uint8_t>(10 + Wave(table, phase / 2 + y));
    }
    return rows;
}

struct WaveRun {
    std::vector<std::vector<uint8_t>> frames; // the rows after each frame
    long retraces = 0;
};

// Runs the animation for `frames` frames, then a key ends it.
WaveRun RunFrames(mvtest::Rig& r, int frames) {
    WaveRun run;
    r.host.onRetrace = [&](mv::Machine& m) {
        // The closing fade also waits for retraces; without this check its 32 steps would be
        // recorded as frames.
        if (static_cast<int>(run.frames.size()) >= frames) return;
        run.frames.push_back(RowColours(m));
        if (static_cast<int>(run.frames.size()) == frames) mv::PushKey(m, "x");
    };
    mv::SetGraphicsMode(r.m);
    EXPECT_FALSE(r.Run([&] { mv::WaveAnimation(r.p); }));
    run.retraces = r.host.retraces;
    return run;
}

TEST(WaveAnimation, BuildsThePictureRowByRowAndThenFollowsTheRule) {
    mvtest::Rig r;
    const WaveRun run = RunFrames(r, 300);
    ASSERT_EQ(run.frames.size(), 300u);
    EXPECT_EQ(run.retraces, 300 + 32);

    // Counts the rows of one family, 0 to 2, that are still undrawn after a frame counted from 1.
    // Drawn rows have colours 1 to 15, so 0 means not yet drawn.
    const auto blackRows = [&](size_t frame, int family) {
        int n = 0;
        for (size_t y = static_cast<size_t>(family); y < 480; y += 3) n += run.frames[frame - 1][y] == 0;
        return n;
    };
    EXPECT_GT(blackRows(1, 0), 0);
    EXPECT_GT(blackRows(22, 0) + blackRows(22, 1), 0);
    EXPECT_EQ(blackRows(23, 0), 0);
    EXPECT_EQ(blackRows(23, 1), 0);
    EXPECT_GT(blackRows(46, 2), 0);
    EXPECT_EQ(blackRows(47, 2), 0);

    // Before the phase wraps, a complete picture equals the rule for the phase of its last frame.
    for (size_t frame = 47; frame <= 240; ++frame)
        EXPECT_EQ(run.frames[frame - 1], RuleColours(static_cast<int>(frame) - 1)) << frame;

    // There every drawn row changes colour, so the changed rows are the rows drawn.
    for (size_t frame = 48; frame <= 240; ++frame) {
        int changed = 0;
        for (size_t y = 0; y < 480; ++y) changed += run.frames[frame - 1][y] != run.frames[frame - 2][y];
        EXPECT_GE(changed, 20) << frame;
        EXPECT_LE(changed, 35) << frame;
    }
    // At the wrap the rows are compared with the formula for phase -1, so most keep their colour.
    for (size_t frame = 241; frame <= 300; ++frame) {
        int changed = 0;
        for (size_t y = 0; y < 480; ++y) changed += run.frames[frame - 1][y] != run.frames[frame - 2][y];
        EXPECT_LE(changed, 35) << frame;
    }
    // Frame 241 uses phase 0 again, but only some rows are redrawn, so the picture does not yet
    // match the rule for that phase.
    EXPECT_NE(run.frames[241 - 1], RuleColours(0));
}

TEST(WaveAnimation, SetsTheShadesAndFadesOut) {
    mvtest::Rig r;
    r.p.palette[0] = {1, 2, 3};
    std::vector<mv::Rgb> firstFrame;
    r.host.onRetrace = [&](mv::Machine& m) {
        // The registers are kept from the very first retrace, to show that the shades are loaded
        // before any frame is displayed.
        if (firstFrame.empty()) firstFrame.assign(m.vga.dac.begin(), m.vga.dac.end());
        if (r.host.retraces == 3) mv::PushKey(m, "x");
    };
    mv::SetGraphicsMode(r.m);
    ASSERT_FALSE(r.Run([&] { mv::WaveAnimation(r.p); }));
    for (int s = 1; s <= 5; ++s) {
        // The levels are 15, 27, 39, 51 and 63, the last being the highest a VGA colour register
        // takes. With 5 * f + s they fill entries 1 to 15, so entry 0 keeps its colour.
        const auto level = static_cast<uint8_t>(12 * s + 3);
        const std::array<mv::Rgb, 3> shades{mv::Rgb{level, 0, 0}, mv::Rgb{0, level, 0}, mv::Rgb{0, 0, level}};
        for (int f = 0; f < 3; ++f) {
            EXPECT_EQ(r.p.palette[static_cast<size_t>(5 * f + s)], shades[static_cast<size_t>(f)]);
            EXPECT_EQ(firstFrame[static_cast<size_t>(5 * f + s)], shades[static_cast<size_t>(f)]);
        }
    }
    EXPECT_EQ(r.p.palette[0], (mv::Rgb{1, 2, 3}));
    EXPECT_EQ(r.host.retraces, 3 + 32);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(r.m.vga.dac[static_cast<size_t>(i)], (mv::Rgb{})) << i;
}

// The key is looked for before drawing, so the 32 retraces all belong to the fade. The key must be
// taken from the buffer, and the screen filled beforehand must have been cleared.
TEST(WaveAnimation, AWaitingKeyEndsItBeforeTheFirstFrame) {
    mvtest::Rig r;
    mv::SetGraphicsMode(r.m);
    mv::FillBox(r.m, 0, 0, 639, 479, 7);
    mv::PushKey(r.m, "a");
    ASSERT_FALSE(r.Run([&] { mv::WaveAnimation(r.p); }));
    EXPECT_TRUE(r.m.keyboard.keys.empty());
    EXPECT_EQ(r.host.retraces, 32);
    for (const auto& plane : r.m.vga.planes)
        for (uint8_t byte : plane) ASSERT_EQ(byte, 0);
}

TEST(WaveAnimation, IgnoresPointerButtons) {
    mvtest::Rig r;
    r.p.input.mousePresent = -1;
    // The button is already down when the animation starts. If it counted as a key, there would be
    // fewer than five frames before the fade.
    mv::MousePress(r.m.mouse, 1);
    const WaveRun run = RunFrames(r, 5);
    EXPECT_EQ(run.retraces, 5 + 32);
}

} // namespace
