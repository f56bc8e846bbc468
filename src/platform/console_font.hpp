#pragma once
// The 8x16 glyphs of the code page 437 characters, generated from GNU Unifont at build time. The
// glyphs keep Unifont's licence (GPL 2 or later with the font embedding exception, or the SIL Open
// Font License 1.1), as LICENSE says; the rest of the program is MIT.

#include <array>
#include <cstdint>

namespace mv {

extern const std::array<uint8_t, 4096> kConsoleFont;

} // namespace mv
