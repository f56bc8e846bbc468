#pragma once
// The PaletteTable, the colour registers and the fades.

#include "program.hpp"

namespace mv {

void SetPaletteEntry(Machine& m, int index, uint8_t red, uint8_t green, uint8_t blue);
Rgb GetPaletteEntry(const Machine& m, int index);
// 32 steps each, one retrace a step.
void FadeOut(Program& p);
void FadeIn(Program& p);
// Registers at one fade level: each component c * level div 63.
void SetPaletteLevel(Program& p, int level);
void ExchangeLayerEntries(PaletteTable& table); // 5 with 6, 13 with 14

} // namespace mv
