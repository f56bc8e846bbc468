/*
 * Turns the table of 16 colours in the program state into values of the colour registers, scaled
 * by a level from 0 (black) to 63 (as stored). The fades and the layers' cross-fade read the table
 * and write only registers, so the colours survive any number of fades.
 */
#include "archive/palette.hpp"

#include "platform/timing.hpp"
#include "platform/vga.hpp"

#include <utility>

namespace mv {

namespace {

constexpr int kFadeSteps = 32;

uint8_t AtLevel(uint8_t component, int level) {
    return static_cast<uint8_t>(component * level / 63);
}

} // namespace

void SetPaletteEntry(Machine& m, int index, uint8_t red, uint8_t green, uint8_t blue) {
    if (index < 0 || index > 15) return;
    SetColourRegister(m, index, Rgb{red, green, blue});
}

Rgb GetPaletteEntry(const Machine& m, int index) {
    if (index < 0 || index > 15) return {};
    return GetColourRegister(m, index);
}

void SetPaletteLevel(Program& p, int level) {
    for (int i = 0; i < 16; ++i) {
        const Rgb& c = p.palette[static_cast<size_t>(i)];
        SetPaletteEntry(p.m, i, AtLevel(c.r, level), AtLevel(c.g, level), AtLevel(c.b, level));
    }
}

void FadeOut(Program& p) {
    for (int step = 0; step < kFadeSteps; ++step) {
        // Levels run 62, 60, down to 0, so the last step leaves all 16 registers black.
        SetPaletteLevel(p, 62 - 2 * step);
        WaitRetrace(p.m, 1);
    }
}

void FadeIn(Program& p) {
    for (int step = 0; step < kFadeSteps; ++step) {
        // Levels run 1, 3, up to 63, where c * 63 / 63 gives back the stored component exactly.
        SetPaletteLevel(p, 1 + 2 * step);
        WaitRetrace(p.m, 1);
    }
}

void ExchangeLayerEntries(PaletteTable& table) {
    std::swap(table[5], table[6]);
    std::swap(table[13], table[14]);
}

uint8_t MixComponent(uint8_t a, uint8_t b, int t) {
    const int n = t * (static_cast<int>(b) - static_cast<int>(a));
    // Nearest whole number of n / 63 for either sign; a half never occurs with the odd divisor.
    const int q = n >= 0 ? (2 * n + 63) / 126 : -((-2 * n + 63) / 126);
    return static_cast<uint8_t>(a + q);
}

Rgb MixColours(Rgb a, Rgb b, int t) {
    return {MixComponent(a.r, b.r, t), MixComponent(a.g, b.g, t), MixComponent(a.b, b.b, t)};
}

void CrossFadeLayers(Program& p, int layer, int level) {
    const PaletteTable& t = p.palette;
    const auto set = [&](int index, Rgb c) { SetPaletteEntry(p.m, index, c.r, c.g, c.b); };
    set(5 + layer, MixColours(t[4], t[7], level));
    set(6 - layer, MixColours(t[7], t[4], level));
    set(13 + layer, MixColours(t[12], t[15], level));
    set(14 - layer, MixColours(t[15], t[12], level));
}

} // namespace mv
