#pragma once
// The 8x16 glyphs of the code page 437 characters, generated from Unifont at build time.

#include <array>
#include <cstdint>

namespace mv {

extern const std::array<uint8_t, 4096> kConsoleFont;

} // namespace mv
