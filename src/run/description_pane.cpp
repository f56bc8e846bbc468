#include "run/description_pane.hpp"

namespace mv {

void UpdateDescription(Program&, int16_t) {}
uint8_t MixComponent(uint8_t a, uint8_t, int) { return a; }
Rgb MixColours(Rgb a, Rgb, int) { return a; }

} // namespace mv
