#include "archive/palette.hpp"
#include "platform/timing.hpp"
#include "platform/vga.hpp"
#include "support/rig.hpp"

#include <gtest/gtest.h>

namespace {

using mvtest::Rig;

const std::array<mv::Rgb, 16> kBlack{};

mv::PaletteTable FadeTable() {
    mv::PaletteTable t{};
    t[0] = {63, 10, 0};
    t[1] = {1, 62, 32};
    for (int i = 2; i < 16; ++i)
        t[static_cast<size_t>(i)] = {static_cast<uint8_t>(i * 4), static_cast<uint8_t>(63 - i),
                                     static_cast<uint8_t>(i)};
    return t;
}

// The registers at every retrace while f runs.
template <class F> std::vector<std::array<mv::Rgb, 16>> RegistersAtRetraces(Rig& rig, F&& f) {
    std::vector<std::array<mv::Rgb, 16>> seen;
    rig.host.onRetrace = [&seen](mv::Machine& m) { seen.push_back(m.vga.dac); };
    f();
    rig.host.onRetrace = nullptr;
    return seen;
}

std::array<mv::Rgb, 16> AtLevel(const mv::PaletteTable& t, int level) {
    std::array<mv::Rgb, 16> out{};
    for (size_t i = 0; i < 16; ++i)
        out[i] = {static_cast<uint8_t>(t[i].r * level / 63), static_cast<uint8_t>(t[i].g * level / 63),
                  static_cast<uint8_t>(t[i].b * level / 63)};
    return out;
}

TEST(Palette, EntriesGoToTheColourRegisters) {
    Rig rig;
    mv::SetGraphicsMode(rig.m);
    mv::SetPaletteEntry(rig.m, 7, 1, 2, 3);
    mv::SetPaletteEntry(rig.m, 15, 63, 0, 63);
    EXPECT_EQ(mv::GetPaletteEntry(rig.m, 7), (mv::Rgb{1, 2, 3}));
    EXPECT_EQ(mv::GetColourRegister(rig.m, 15), (mv::Rgb{63, 0, 63}));
    const auto dac = rig.m.vga.dac;
    mv::SetPaletteEntry(rig.m, 16, 9, 9, 9);
    mv::SetPaletteEntry(rig.m, -1, 9, 9, 9);
    EXPECT_EQ(rig.m.vga.dac, dac);
    EXPECT_EQ(mv::GetPaletteEntry(rig.m, 99), mv::Rgb{});
}

TEST(Palette, FadeOutStepsFromLevel62DownToBlack) {
    Rig rig;
    mv::SetGraphicsMode(rig.m);
    rig.p.palette = FadeTable();
    const long before = rig.host.retraces;
    const auto seen = RegistersAtRetraces(rig, [&] { mv::FadeOut(rig.p); });
    EXPECT_EQ(rig.host.retraces - before, 32);
    ASSERT_EQ(seen.size(), 32u);
    for (int step = 0; step < 32; ++step)
        EXPECT_EQ(seen[static_cast<size_t>(step)], AtLevel(FadeTable(), 62 - 2 * step)) << step;
    EXPECT_EQ(seen[0][0], (mv::Rgb{62, 9, 0}));
    EXPECT_EQ(seen[15][0], (mv::Rgb{32, 5, 0})); // level 32
    EXPECT_EQ(seen[31], kBlack);
    EXPECT_EQ(rig.p.palette, FadeTable());
}

TEST(Palette, FadeInStepsFromLevel1UpToTheTable) {
    Rig rig;
    mv::SetGraphicsMode(rig.m);
    rig.p.palette = FadeTable();
    const auto seen = RegistersAtRetraces(rig, [&] { mv::FadeIn(rig.p); });
    ASSERT_EQ(seen.size(), 32u);
    for (int step = 0; step < 32; ++step)
        EXPECT_EQ(seen[static_cast<size_t>(step)], AtLevel(FadeTable(), 1 + 2 * step)) << step;
    EXPECT_EQ(seen[0][0], (mv::Rgb{1, 0, 0}));
    EXPECT_EQ(seen[0][1], (mv::Rgb{0, 0, 0}));
    EXPECT_EQ(seen[15][0], (mv::Rgb{31, 4, 0})); // level 31
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(seen[31][i], FadeTable()[i]);
    EXPECT_EQ(rig.m.vga.dac, seen[31]);
}

TEST(Palette, AllZeroTableFadesWriteBlackEveryStep) {
    Rig rig;
    mv::SetGraphicsMode(rig.m);
    for (int i = 0; i < 16; ++i) mv::SetPaletteEntry(rig.m, i, 20, 20, 20);
    for (auto fade : {&mv::FadeIn, &mv::FadeOut}) {
        const auto seen = RegistersAtRetraces(rig, [&] { fade(rig.p); });
        ASSERT_EQ(seen.size(), 32u);
        for (const auto& step : seen) EXPECT_EQ(step, kBlack);
    }
}

TEST(Palette, LevelUsesTruncatingDivision) {
    Rig rig;
    mv::SetGraphicsMode(rig.m);
    rig.p.palette[3] = {63, 10, 62};
    mv::SetPaletteLevel(rig.p, 31);
    EXPECT_EQ(mv::GetPaletteEntry(rig.m, 3), (mv::Rgb{31, 4, 30}));
    mv::SetPaletteLevel(rig.p, 62);
    EXPECT_EQ(mv::GetPaletteEntry(rig.m, 3), (mv::Rgb{62, 9, 61}));
    mv::SetPaletteLevel(rig.p, 63);
    EXPECT_EQ(mv::GetPaletteEntry(rig.m, 3), (mv::Rgb{63, 10, 62}));
}

TEST(Palette, LayerEntriesExchangePairwise) {
    mv::PaletteTable t{};
    for (size_t i = 0; i < 16; ++i) t[i] = {static_cast<uint8_t>(i), 0, 0};
    mv::ExchangeLayerEntries(t);
    for (size_t i = 0; i < 16; ++i) {
        const size_t from = i == 5 ? 6 : i == 6 ? 5 : i == 13 ? 14 : i == 14 ? 13 : i;
        EXPECT_EQ(t[i].r, from) << i;
    }
}

} // namespace
