#include "archive/picture.hpp"

namespace mv {

void PcxDecoder(Program&, int16_t&, int16_t&, int32_t, int16_t) {}
void PcxDecoderAt(Program& p, int16_t x, int16_t y, int32_t position, int16_t withPalette) {
    PcxDecoder(p, x, y, position, withPalette);
}

} // namespace mv
