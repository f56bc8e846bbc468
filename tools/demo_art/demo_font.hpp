#pragma once
// The demo font: Unifont's 8 x 16 glyphs for code page 437 with our own catalogue symbols.

#include "canvas.hpp"

#include <string>
#include <string_view>

namespace mv::art {

// Glyphs from the text of unifont.hex; codes without a narrow Unifont glyph stay blank.
Font BuildDemoFont(std::string_view unifontHex);
// The 128 x 256 glyph sheet that the archive tool reads (16 x 16 glyphs, ink in colour 15).
bool SaveFontSheet(const Font& font, const std::string& path);

} // namespace mv::art
