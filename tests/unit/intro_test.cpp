#include "screens/intro.hpp"

#include "archive/palette.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse_driver.hpp"
#include "platform/vga.hpp"
#include "run/startup.hpp"
#include "support/archive_builder.hpp"
#include "support/rig.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Dac = std::array<mv::Rgb, 16>;

constexpr std::array<mv::Rgb, 12> kRainbow{{{63, 0, 0},
                                            {63, 37, 0},
                                            {63, 63, 0},
                                            {45, 63, 0},
                                            {0, 63, 0},
                                            {0, 63, 40},
                                            {0, 63, 63},
                                            {0, 40, 63},
                                            {0, 0, 63},
                                            {43, 0, 63},
                                            {63, 0, 63},
                                            {63, 0, 40}}};

mv::Rgb Scaled(mv::Rgb c, int numerator, int denominator) {
    return {static_cast<uint8_t>(c.r * numerator / denominator),
            static_cast<uint8_t>(c.g * numerator / denominator),
            static_cast<uint8_t>(c.b * numerator / denominator)};
}

mv::Rgb Grey(int v) {
    const auto g = static_cast<uint8_t>(v);
    return {g, g, g};
}

struct IntroRig : mvtest::Rig {
    IntroRig() {
        Load(mvtest::StandardArchive().Build());
        for (int i = 1; i < 16; ++i) mv::SetPaletteEntry(m, i, 0, 0, 0);
    }
    // Runs the intro and notes the colour registers at each retrace; a key at retrace `steps` ends it.
    std::vector<Dac> RunSteps(int steps) {
        std::vector<Dac> seen;
        host.onRetrace = [&](mv::Machine& machine) {
            seen.push_back(machine.vga.dac);
            if (static_cast<int>(seen.size()) == steps) mv::PushKey(machine, "x");
        };
        EXPECT_FALSE(Run([&] { mv::IntroAnimation(p); }));
        return seen;
    }
};

TEST(IntroAnimation, LightsTheBandsCycleByCycle) {
    IntroRig r;
    const std::vector<Dac> seen = r.RunSteps(96);
    ASSERT_EQ(seen.size(), 96u);
    for (int step = 0; step < 96; ++step) {
        const int cycle = step / 32, i = 2 * (step % 32) + 1;
        const Dac& dac = seen[static_cast<size_t>(step)];
        // Cycle c lights band c + 1 in hue c + 1; the band of the cycle before stays at full light.
        const auto band = static_cast<size_t>(cycle + 1);
        EXPECT_EQ(dac[band], Scaled(kRainbow[band], i, 127)) << step;
        EXPECT_EQ(dac[band + 7], Scaled(kRainbow[band], i, 63)) << step;
        if (cycle >= 1) {
            EXPECT_EQ(dac[band - 1], Scaled(kRainbow[band - 1], 63, 127)) << step;
            EXPECT_EQ(dac[band + 6], kRainbow[band - 1]) << step;
        }
        if (cycle == 2) {
            EXPECT_EQ(dac[1], Scaled(kRainbow[1], 63 - i, 127)) << step;
            EXPECT_EQ(dac[8], Scaled(kRainbow[1], 63 - i, 63)) << step;
        }
        // Bands not yet reached stay black; nothing goes dark in the first two cycles.
        for (size_t b = band + 1; b <= 7; ++b) {
            EXPECT_EQ(dac[b], mv::Rgb{}) << step;
            EXPECT_EQ(dac[b + 7], mv::Rgb{}) << step;
        }
        EXPECT_EQ(dac[0], mv::Rgb{});
    }
    EXPECT_EQ(seen[0][8], (mv::Rgb{1, 0, 0}));
    EXPECT_EQ(seen[31][1], (mv::Rgb{31, 18, 0}));
    EXPECT_EQ(seen[31][8], (mv::Rgb{63, 37, 0}));
    EXPECT_EQ(seen[64][1], (mv::Rgb{30, 18, 0}));
    EXPECT_EQ(seen[64][8], (mv::Rgb{62, 36, 0}));
    EXPECT_EQ(seen[95][1], mv::Rgb{});
    EXPECT_EQ(seen[95][8], mv::Rgb{});
    EXPECT_EQ(seen[95][10], (mv::Rgb{45, 63, 0}));
}

TEST(IntroAnimation, RunsTheBandsThroughAllHuesAndKeepsTwoOrThreeLit) {
    IntroRig r;
    const std::vector<Dac> seen = r.RunSteps(32 * 84);
    for (int cycle = 0; cycle < 84; ++cycle) {
        const Dac& end = seen[static_cast<size_t>(32 * cycle + 31)];
        const auto band = static_cast<size_t>(cycle % 7 + 1), hue = static_cast<size_t>((cycle + 1) % 12);
        EXPECT_EQ(end[band + 7], kRainbow[hue]) << cycle;
        int lit = 0;
        for (size_t b = 1; b <= 7; ++b) lit += end[b + 7] != mv::Rgb{};
        EXPECT_EQ(lit, cycle == 0 ? 1 : 2) << cycle;
    }
}

TEST(IntroAnimation, FadesColour15InHoldsItFadesItOutAndFlickers) {
    IntroRig r;
    const std::vector<Dac> seen = r.RunSteps(600);
    int white = 0, black = 0;
    for (int step = 1; step <= 600; ++step) {
        const mv::Rgb c = seen[static_cast<size_t>(step - 1)][15];
        const int tick = step - 1;
        if (tick < 32) {
            EXPECT_EQ(c, Grey(2 * tick)) << step;
        } else if (tick < 152) {
            EXPECT_EQ(c, Grey(62)) << step;
        } else if (tick <= 403) {
            EXPECT_EQ(c, Grey(100 - tick / 4)) << step;
        } else if (tick <= 498) {
            EXPECT_TRUE(c == Grey(0) || c == Grey(63)) << step;
            (c.r ? white : black)++;
        } else {
            EXPECT_EQ(c, seen[498][15]) << step;
        }
    }
    EXPECT_GT(white, 10);
    EXPECT_GT(black, 10);
}

TEST(IntroAnimation, AKeyWaitingEndsItAfterTheFirstStepAndIsDiscarded) {
    IntroRig r;
    r.p.palette[0] = {9, 9, 9};
    mv::PushKey(r.m, "a");
    mv::PushKey(r.m, mv::ExtendedKey(mv::scan::F1));
    ASSERT_FALSE(r.Run([&] { mv::IntroAnimation(r.p); }));
    EXPECT_EQ(r.host.retraces, 0);
    EXPECT_TRUE(r.m.keyboard.keys.empty());
    EXPECT_EQ(r.m.vga.dac[8], (mv::Rgb{1, 0, 0}));
    // The fade-out that follows starts from the colours on the screen.
    for (size_t i = 1; i < 16; ++i) EXPECT_EQ(r.p.palette[i], r.m.vga.dac[i]) << i;
    EXPECT_EQ(r.p.palette[0], (mv::Rgb{9, 9, 9}));
}

TEST(IntroAnimation, CopiesTheColoursItEndsWith) {
    IntroRig r;
    r.RunSteps(200);
    for (size_t i = 1; i < 16; ++i) EXPECT_EQ(r.p.palette[i], r.m.vga.dac[i]) << i;
    // The key came at the 200th retrace; the step after it was the last.
    EXPECT_EQ(r.p.palette[15], Grey(100 - 200 / 4));
}

TEST(IntroAnimation, DrawsTheLogoCentredWithoutItsPalette) {
    IntroRig r;
    mv::PushKey(r.m, "a");
    ASSERT_FALSE(r.Run([&] { mv::IntroAnimation(r.p); }));
    // The test logo is 20 bytes by 40 rows of colour 3.
    EXPECT_EQ(mv::PixelColour(r.m.vga, 320, 240), 3);
    EXPECT_EQ(mv::PixelColour(r.m.vga, 240, 220), 3);
    EXPECT_EQ(mv::PixelColour(r.m.vga, 239, 220), 0);
    EXPECT_EQ(mv::PixelColour(r.m.vga, 399, 259), 3);
    EXPECT_EQ(mv::PixelColour(r.m.vga, 399, 260), 0);
    EXPECT_EQ(r.m.vga.dac[3], mv::Rgb{});
}

TEST(IntroAnimation, AHeldButtonEndsItAfterTheFirstStep) {
    IntroRig r;
    r.p.input.mousePresent = -1;
    mv::MousePress(r.m.mouse, 2);
    ASSERT_FALSE(r.Run([&] { mv::IntroAnimation(r.p); }));
    EXPECT_EQ(r.host.retraces, 0);
    EXPECT_EQ(r.m.vga.dac[8], (mv::Rgb{1, 0, 0}));
}

TEST(IntroAnimation, RunsAtTheGraphicsStartUnlessOptionQ) {
    for (const bool quick : {false, true}) {
        mvtest::Rig r;
        r.WriteArchive(mvtest::StandardArchive().Build());
        r.p.run.commandLine = quick ? "qm" : "m";
        // The intro would take this key and discard it.
        mv::PushKey(r.m, "x");
        ASSERT_FALSE(r.Run([&] { mv::GraphicsStart(r.p); }));
        EXPECT_EQ(r.m.keyboard.keys.size(), quick ? 1u : 0u) << quick;
    }
}

} // namespace
