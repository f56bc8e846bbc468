#include "platform/printable.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

namespace mv {

namespace {

// The lead bytes of UTF-8 with how long their character is and which second bytes may follow
// (Unicode's table of well-formed sequences); what is not here leads no character.
struct LeadBytes {
    uint8_t first, last;
    size_t length;
    uint8_t low, high; // the range of the second byte
};
constexpr std::array<LeadBytes, 9> kLeadBytes{{
    {0xC2, 0xC2, 2, 0xA0, 0xBF}, // U+0080 to U+009F are the C1 controls
    {0xC3, 0xDF, 2, 0x80, 0xBF},
    {0xE0, 0xE0, 3, 0xA0, 0xBF}, // overlong
    {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, // surrogates
    {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF}, // overlong
    {0xF1, 0xF3, 4, 0x80, 0xBF},
    {0xF4, 0xF4, 4, 0x80, 0x8F}, // past U+10FFFF
}};

// The length of the valid UTF-8 character that starts at i and is no control character, or 0.
size_t PrintableCharacterAt(std::string_view s, size_t i) {
    const auto at = [&](size_t k) -> uint8_t {
        return k < s.size() ? static_cast<uint8_t>(s[k]) : uint8_t{0};
    };
    const uint8_t lead = at(i);
    if (lead >= 0x20 && lead < 0x7F) return 1;
    const auto* range = std::find_if(kLeadBytes.begin(), kLeadBytes.end(),
                                     [&](const LeadBytes& r) { return lead >= r.first && lead <= r.last; });
    if (range == kLeadBytes.end()) return 0;
    if (at(i + 1) < range->low || at(i + 1) > range->high) return 0;
    for (size_t k = 2; k < range->length; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return range->length;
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
