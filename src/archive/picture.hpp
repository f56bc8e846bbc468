#pragma once
// PictureBlock decoding into the planes.

#include "program.hpp"

namespace mv {

// Whether a picture's own colours replace the PaletteTable, or the table stays as it is.
enum class PictureColours : uint8_t { Keep, Load };

// x in byte columns and y in pixel rows; negative centres, and the centred value is written back.
void PcxDecoder(Program& p, int16_t& x, int16_t& y, int32_t position, PictureColours colours);
// For constant arguments.
void PcxDecoderAt(Program& p, int16_t x, int16_t y, int32_t position, PictureColours colours);

} // namespace mv
