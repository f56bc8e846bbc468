#include "platform/printable.hpp"

#include <cstdint>
#include <cstdio>

namespace mv {

namespace {

// The length of the valid UTF-8 character that starts at i and is no control character, or 0.
size_t PrintableCharacterAt(std::string_view s, size_t i) {
    const auto at = [&](size_t k) -> uint8_t {
        return k < s.size() ? static_cast<uint8_t>(s[k]) : uint8_t{0};
    };
    const uint8_t lead = at(i);
    if (lead >= 0x20 && lead < 0x7F) return 1;
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        if (lead == 0xC2) low = 0xA0; // U+0080 to U+009F are the C1 controls
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // overlong
        if (lead == 0xED) high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;  // overlong
        if (lead == 0xF4) high = 0x8F; // past U+10FFFF
    } else {
        return 0;
    }
    if (at(i + 1) < low || at(i + 1) > high) return 0;
    for (size_t k = 2; k < length; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return length;
}

} // namespace

std::string Printable(std::string_view bytes, size_t limit) {
    std::string out;
    size_t characters = 0;
    for (size_t i = 0; i < bytes.size(); ++characters) {
        if (limit != 0 && characters == limit) return out + "...";
        if (const size_t n = PrintableCharacterAt(bytes, i); n != 0) {
            out.append(bytes.substr(i, n));
            i += n;
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<uint8_t>(bytes[i]));
        out += escaped;
        ++i;
    }
    return out;
}

} // namespace mv
