/*
 * Loads the font and the mouse pointer's shape from the archive and draws text with the font.
 * LoadFont has to run before DrawText, which takes its glyphs from p.font. Both loaders end the
 * run if their resource is missing from the index.
 */
#include "archive/font.hpp"

#include "archive/archive.hpp"
#include "platform/vga.hpp"

#include <algorithm>

namespace mv {

namespace {

constexpr int kGlyphRows = 16;

} // namespace

void LoadFont(Program& p) {
    SeekTo(p.archive, RequireResource(p, "SCHRIFT.FNT"));
    const std::string bytes = ReadBytes(p.archive, static_cast<int>(p.font.glyphs.size()));
    p.font.glyphs.fill(0);
    std::copy(bytes.begin(), bytes.end(), p.font.glyphs.begin());
}

void DrawText(Program& p, int column, int row, std::string_view text) {
    // column counts bytes and row counts pixel lines, not text lines. The glyph of 'A' (65) starts
    // at byte 65 * 16 = 1040.
    const int64_t base = int64_t{kBytesPerRow} * row + column;
    for (size_t k = 0; k < text.size(); ++k) {
        const uint8_t* glyph =
            &p.font.glyphs[kGlyphRows * static_cast<size_t>(static_cast<uint8_t>(text[k]))];
        for (int r = 0; r < kGlyphRows; ++r) {
            const int64_t offset = base + static_cast<int64_t>(k) + int64_t{kBytesPerRow} * r;
            // Offsets beyond the planes are not shown; skipping them here also keeps them in 32 bits.
            if (offset < 0 || offset >= kPlaneSize) continue;
            WriteByte(p.m, static_cast<int32_t>(offset), glyph[r]);
        }
    }
}

std::array<uint8_t, 64> ReadPointerShape(Program& p) {
    SeekTo(p.archive, RequireResource(p, "MAUS.CUR"));
    const std::string bytes = ReadBytes(p.archive, format::kPointerShapeBytes);
    // Zeroed first, so a resource cut short leaves the rest of the shape 0.
    std::array<uint8_t, 64> shape{};
    std::copy(bytes.begin(), bytes.end(), shape.begin());
    return shape;
}

} // namespace mv
