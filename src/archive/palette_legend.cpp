#include "archive/palette_legend.hpp"

namespace mv {

int BrightestColour(const PaletteTable&) { return 0; }
void DrawPaletteLegend(Program&) {}

} // namespace mv
