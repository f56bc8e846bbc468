#pragma once

#include "program.hpp"

namespace mv {

// The cross-fade of the description pane to the description of entry e.
void UpdateDescription(Program& p, int16_t e);
// Component of a + t * (b - a) / 63, rounded to the nearest whole number.
uint8_t MixComponent(uint8_t a, uint8_t b, int t);
Rgb MixColours(Rgb a, Rgb b, int t);

} // namespace mv
