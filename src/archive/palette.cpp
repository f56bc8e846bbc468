#include "archive/palette.hpp"

namespace mv {

void SetPaletteEntry(Machine&, int, uint8_t, uint8_t, uint8_t) {}
Rgb GetPaletteEntry(const Machine&, int) { return {}; }
void FadeOut(Program&) {}
void FadeIn(Program&) {}
void SetPaletteLevel(Program&, int) {}
void ExchangeLayerEntries(PaletteTable&) {}

} // namespace mv
