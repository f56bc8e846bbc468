#pragma once
// The code page 437 characters as the terminal's character set writes them: the locale's codeset
// (LC_ALL, LC_CTYPE, LANG), with a readable ASCII stand-in ("ae" for "ä") for what it lacks.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mv {

struct TerminalCharset {
    std::array<std::string, 256> glyphs; // the bytes for each code page 437 character
    bool unicode = true;                 // UTF-8: every character has its own glyph, one column wide
};

// The character set of the user's locale.
TerminalCharset LocaleCharset();
// The character set of that codeset name ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968", ...).
TerminalCharset CharsetFor(std::string_view codeset);
// The ASCII stand-in for a character that a character set cannot write.
std::string AsciiStandIn(char32_t c);

} // namespace mv
