#pragma once
// Colour components: 6 bits (0 to 63) in the colour registers and the archive, 8 bits on today's
// screens and in PNG and PCX files.

#include <cstdint>

namespace mv {

// 255 * v / 63, rounded to the nearest; above 63 gives 255.
constexpr uint8_t Scale6To8(unsigned v) {
    return v > 63 ? uint8_t{255} : static_cast<uint8_t>((255 * v + 31) / 63);
}

// The nearest 6-bit value, so that Scale8To6(Scale6To8(v)) == v.
constexpr uint8_t Scale8To6(unsigned v) {
    return static_cast<uint8_t>((v * 63 + 127) / 255);
}

} // namespace mv
