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
        SetPaletteLevel(p, 62 - 2 * step);
        WaitRetrace(p.m, 1);
    }
}

void FadeIn(Program& p) {
    for (int step = 0; step < kFadeSteps; ++step) {
        SetPaletteLevel(p, 1 + 2 * step);
        WaitRetrace(p.m, 1);
    }
}

void ExchangeLayerEntries(PaletteTable& table) {
    std::swap(table[5], table[6]);
    std::swap(table[13], table[14]);
}

} // namespace mv
