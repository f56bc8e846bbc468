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
// Component of a + t * (b - a) / 63, rounded to the nearest whole number.
uint8_t MixComponent(uint8_t a, uint8_t b, int t);
Rgb MixColours(Rgb a, Rgb b, int t);
// One step of the text layers' cross-fade at level of 63: layer (planes 0 or 1, registers 5 + layer
// and 13 + layer) rises from the red background to its text colours, the other sinks into it.
void CrossFadeLayers(Program& p, int layer, int level);

} // namespace mv
