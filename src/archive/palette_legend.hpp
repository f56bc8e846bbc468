#pragma once

#include "program.hpp"

namespace mv {

int BrightestColour(const PaletteTable& table);
// The strip of the picture's 16 colours over rows 462 to 479; leaves all planes selected.
void DrawPaletteLegend(Program& p);

} // namespace mv
