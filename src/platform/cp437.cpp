/*
 * Converts whole strings between code page 437 and UTF-8, one character at a time, with the table
 * and the decoder of the header.
 */
#include "platform/cp437.hpp"

namespace mv {

// The lead byte marks the length and holds the top bits, each further byte holds six more: 0xE4
// becomes 0xC3 0xA4.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Cp437ToUtf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (char c : cp437) AppendUtf8(out, kCp437ToUnicode[static_cast<uint8_t>(c)]);
    return out;
}

std::string Utf8ToCp437(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        // NextUtf8 moves i, by one byte even on invalid input, so the loop always ends.
        const int code = UnicodeToCp437(NextUtf8(utf8, i));
        out += static_cast<char>(code < 0 ? '?' : code);
    }
    return out;
}

} // namespace mv
