#include "demo_font.hpp"

#include "platform/cp437.hpp"

#include <array>
#include <cstdint>
#include <unordered_map>

namespace mv::art {

namespace {

struct OwnGlyph {
    uint8_t code;
    std::array<uint8_t, 16> rows;
};

// The node symbols of the outline (folder, page, picture frame) and the title marker, which sits
// in the left half of its cell because the selection box starts five pixels into it.
constexpr std::array<OwnGlyph, 4> kOwnGlyphs{{
    {1, {0, 0, 0, 0, 0, 0x60, 0x9E, 0x82, 0x82, 0x82, 0x82, 0x82, 0xFE, 0, 0, 0}},
    {2, {0, 0, 0, 0, 0xF8, 0x8C, 0x8A, 0x8E, 0x82, 0xBA, 0x82, 0xBA, 0x82, 0xFE, 0, 0}},
    {3, {0, 0, 0, 0, 0, 0xFE, 0x82, 0x8A, 0x82, 0x92, 0xBA, 0xFE, 0xFE, 0, 0, 0}},
    {155, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x60, 0x60, 0, 0, 0, 0, 0}},
}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Only the narrow (8-pixel) glyphs: a 16-pixel Unifont glyph cannot be shown in one cell.
std::unordered_map<char32_t, std::array<uint8_t, 16>> NarrowGlyphs(std::string_view hex) {
    std::unordered_map<char32_t, std::array<uint8_t, 16>> glyphs;
    size_t start = 0;
    while (start < hex.size()) {
        size_t end = hex.find('\n', start);
        if (end == std::string_view::npos) end = hex.size();
        std::string_view line = hex.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || line.size() - colon - 1 != 32) continue;
        char32_t code = 0;
        bool valid = colon > 0;
        for (size_t i = 0; i < colon && valid; ++i) {
            const int d = HexDigit(line[i]);
            valid = d >= 0;
            code = code * 16 + static_cast<char32_t>(d);
        }
        std::array<uint8_t, 16> rows{};
        for (size_t r = 0; r < 16 && valid; ++r) {
            const int hi = HexDigit(line[colon + 1 + 2 * r]), lo = HexDigit(line[colon + 2 + 2 * r]);
            valid = hi >= 0 && lo >= 0;
            rows[r] = static_cast<uint8_t>(hi * 16 + lo);
        }
        if (valid) glyphs[code] = rows;
    }
    return glyphs;
}

} // namespace

Font BuildDemoFont(std::string_view unifontHex) {
    const auto glyphs = NarrowGlyphs(unifontHex);
    Font font;
    for (unsigned c = 0; c < 256; ++c) {
        // Titles are padded with code 0 and drawn in full, so code 0 must stay blank.
        if (c == 0) continue;
        const auto found = glyphs.find(kCp437ToUnicode[c]);
        if (found == glyphs.end()) continue;
        for (unsigned r = 0; r < 16; ++r) font.glyphs[16 * c + r] = found->second[r];
    }
    for (const OwnGlyph& own : kOwnGlyphs)
        for (unsigned r = 0; r < 16; ++r) font.glyphs[16u * own.code + r] = own.rows[r];
    return font;
}

bool SaveFontSheet(const Font& font, const std::string& path) {
    Palette palette{};
    palette[15] = {63, 63, 63};
    Canvas sheet = MakeCanvas(128, 256, palette);
    for (unsigned c = 0; c < 256; ++c)
        for (unsigned r = 0; r < 16; ++r)
            for (unsigned b = 0; b < 8; ++b)
                if (font.glyphs[16 * c + r] & (0x80u >> b))
                    Plot(sheet, static_cast<int>((c % 16) * 8 + b), static_cast<int>((c / 16) * 16 + r), 15);
    return SaveCanvas(sheet, path);
}

} // namespace mv::art
