#pragma once
// PictureBlock decoding into the planes.

#include "program.hpp"

namespace mv {

// x in byte columns and y in pixel rows; negative centres, and the centred value is written back.
void PcxDecoder(Program& p, int16_t& x, int16_t& y, int32_t position, int16_t withPalette);
// For constant arguments.
void PcxDecoderAt(Program& p, int16_t x, int16_t y, int32_t position, int16_t withPalette);

} // namespace mv
