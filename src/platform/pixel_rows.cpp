/*
 * Turns rows of colour indices into pixels of the display's format and lays the mouse pointer over
 * them. MakePixelTable prepares lookups for 16 colours, and IndicesToPixels uses them on the
 * widest path the processor and pixel size allow. The pointer is added either as pixels on a
 * converted row (DrawPointerRow) or as indices before conversion (ScreenIndexRow); both go through
 * UnderPointer, so they give the same colours. PointerRows works out which screen rows the pointer
 * covers.
 */
#include "platform/pixel_rows.hpp"

#include "platform/colour.hpp"
#include "platform/mouse_driver.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define MOLTIVAN_SSSE3 1
#endif

namespace mv {

namespace {

void PutPixelBytes(uint8_t* out, uint32_t pixel, int bytes) {
    if (bytes == 4) {
        // Copied with memcpy because out need not be aligned for the pixel's size.
        std::memcpy(out, &pixel, 4);
    } else if (bytes == 2) {
        const auto v = static_cast<uint16_t>(pixel);
        std::memcpy(out, &v, 2);
    } else if (bytes == 3) {
        // 24-bit formats are stored in the byte order of the machine's 32-bit value.
        if constexpr (std::endian::native == std::endian::little)
            out[0] = static_cast<uint8_t>(pixel), out[1] = static_cast<uint8_t>(pixel >> 8),
            out[2] = static_cast<uint8_t>(pixel >> 16);
        else
            out[0] = static_cast<uint8_t>(pixel >> 16), out[1] = static_cast<uint8_t>(pixel >> 8),
            out[2] = static_cast<uint8_t>(pixel);
    } else {
        *out = static_cast<uint8_t>(pixel);
    }
}

// The colour shown at column c of the pointer over colour under: the driver's screen mask ANDs, its
// cursor mask XORs with colour 15.
uint8_t UnderPointer(uint16_t screenMask, uint16_t cursorMask, int c, uint8_t under) {
    // Column 0 is the top bit. Over colour 3, screen bit 1 with cursor bit 1 gives 3 ^ 15 = 12,
    // and screen bit 0 with cursor bit 1 gives 15.
    const int screenBit = (screenMask >> (15 - c)) & 1, cursorBit = (cursorMask >> (15 - c)) & 1;
    return static_cast<uint8_t>(((screenBit ? under : 0) ^ (cursorBit ? 15 : 0)) & 15);
}

#ifdef MOLTIVAN_SSSE3
// Sixteen pixels a step: one byte shuffle per byte of the pixel looks up all 16 indices at once.
__attribute__((target("ssse3"))) int IndicesToPixels4Ssse3(const uint8_t* in, int count, const PixelTable& t,
                                                           uint8_t* out) {
    const auto table = [&](int k) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.bytes[k].data()));
    };
    // Table k holds byte k of all 16 pixels. The mask limits indices to 0..15, as the scalar path
    // does; a shuffle index with its top bit set would give 0.
    const __m128i t0 = table(0), t1 = table(1), t2 = table(2), t3 = table(3), low = _mm_set1_epi8(0x0F);
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i index = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), low);
        const __m128i b0 = _mm_shuffle_epi8(t0, index), b1 = _mm_shuffle_epi8(t1, index);
        const __m128i b2 = _mm_shuffle_epi8(t2, index), b3 = _mm_shuffle_epi8(t3, index);
        // Interleaving bytes 0 with 1 and 2 with 3, then the resulting 16-bit pairs, rebuilds
        // whole four-byte pixels in their original order.
        const __m128i low01 = _mm_unpacklo_epi8(b0, b1), high01 = _mm_unpackhi_epi8(b0, b1);
        const __m128i low23 = _mm_unpacklo_epi8(b2, b3), high23 = _mm_unpackhi_epi8(b2, b3);
        auto* o = reinterpret_cast<__m128i*>(out + 4 * i);
        _mm_storeu_si128(o, _mm_unpacklo_epi16(low01, low23));
        _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(low01, low23));
        _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(high01, high23));
        _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(high01, high23));
    }
    // The count converted, a multiple of 16: for 20 pixels it is 16, and the caller finishes the
    // other 4.
    return i;
}

// Asked at run time, because only the function above is built for SSSE3 and the program may run on
// a processor without it.
const bool kHasSsse3 = __builtin_cpu_supports("ssse3");
#endif

} // namespace

PixelTable MakePixelTable(const std::array<uint32_t, 16>& pixels, int bytesPerPixel) {
    PixelTable t;
    t.bytesPerPixel = bytesPerPixel;
    t.pixel = pixels;
    for (size_t i = 0; i < 256; ++i) {
        // The low four bits name the left pixel, the high four the right: entry 0x52 holds colour
        // 2, then colour 5. The half that comes first in memory depends on the byte order, so the
        // left pixel is placed accordingly.
        const uint64_t left = pixels[i & 15], right = pixels[i >> 4];
        t.pairs[i] = std::endian::native == std::endian::little ? left | (right << 32) : (left << 32) | right;
    }
    for (size_t i = 0; i < 16; ++i) {
        uint8_t b[4];
        // Splitting by memory order makes the tables right for either byte order.
        std::memcpy(b, &pixels[i], 4);
        for (size_t k = 0; k < 4; ++k) t.bytes[k][i] = b[k];
    }
    return t;
}

std::array<uint32_t, 16> ArgbColours(const Vga& vga) {
    std::array<uint32_t, 16> c{};
    for (size_t i = 0; i < 16; ++i) {
        const Rgb v = vga.dac[i];
        c[i] =
            0xFF000000u | (uint32_t{Scale6To8(v.r)} << 16) | (uint32_t{Scale6To8(v.g)} << 8) | Scale6To8(v.b);
    }
    return c;
}

void IndicesToPixels(const uint8_t* indices, int count, const PixelTable& t, uint8_t* out) {
    // Each path goes on where the last stopped: with SSSE3 and 4-byte pixels, a count of 30 is
    // done as 16, then 8, then 6 single pixels.
    int i = 0;
#ifdef MOLTIVAN_SSSE3
    if (t.bytesPerPixel == 4 && kHasSsse3) i = IndicesToPixels4Ssse3(indices, count, t, out);
#endif
    if (t.bytesPerPixel == 4 && std::endian::native == std::endian::little) {
        // Eight indices a word, two pixels a lookup.
        for (; i + 8 <= count; i += 8) {
            uint64_t w;
            std::memcpy(&w, indices + i, 8);
            // The second index of each pair sits 8 bits up, so a shift by 4 brings it to the high
            // half: indices 2 and 5 read as 0x0502 and give 0x52.
            const uint64_t p[4] = {t.pairs[(w & 0x0F) | ((w >> 4) & 0xF0)],
                                   t.pairs[((w >> 16) & 0x0F) | ((w >> 20) & 0xF0)],
                                   t.pairs[((w >> 32) & 0x0F) | ((w >> 36) & 0xF0)],
                                   t.pairs[((w >> 48) & 0x0F) | ((w >> 52) & 0xF0)]};
            std::memcpy(out + 4 * i, p, sizeof p);
        }
    }
    for (; i < count; ++i)
        PutPixelBytes(out + t.bytesPerPixel * i, t.pixel[indices[i] & 15], t.bytesPerPixel);
}

PointerLook LookOf(const MouseDriver& d) {
    if (!MouseVisible(d)) return {};
    return {true, d.x, d.y, d.hotX, d.hotY, d.screenMask, d.cursorMask};
}

bool PointerRows(const PointerLook& look, int& first, int& last) {
    if (!look.visible) return false;
    // Clipped to the screen: a top edge at 470 gives rows 470 to 479, while one at -20 gives 0 and
    // -5, an empty span and so false. The outputs are written even then, so callers must heed the
    // result.
    first = std::max(look.y - look.hotY, 0);
    last = std::min(look.y - look.hotY + 15, kScreenHeight - 1);
    return first <= last && look.x - look.hotX + 15 >= 0 && look.x - look.hotX < kScreenWidth;
}

void AddPointerRows(std::bitset<kScreenHeight>& rows, const PointerLook& look) {
    int first = 0, last = -1;
    if (!PointerRows(look, first, last)) return;
    for (int y = first; y <= last; ++y) rows.set(static_cast<size_t>(y));
}

void DrawPointerRow(const MouseDriver& d, int y, const uint8_t* rowIndices, const PixelTable& t,
                    uint8_t* row) {
    // Row of the pointer's shape that falls on y. At most 16 pixels are written, so row must
    // already hold the converted pixels, and rowIndices the indices beneath them.
    const int r = y - (d.y - d.hotY);
    if (!MouseVisible(d) || r < 0 || r > 15 || y < 0 || y >= kScreenHeight) return;
    const uint16_t screen = d.screenMask[static_cast<size_t>(r)],
                   cursor = d.cursorMask[static_cast<size_t>(r)];
    for (int c = 0; c < 16; ++c) {
        const int x = d.x - d.hotX + c;
        if (x < 0 || x >= kScreenWidth) continue;
        PutPixelBytes(row + t.bytesPerPixel * x, t.pixel[UnderPointer(screen, cursor, c, rowIndices[x])],
                      t.bytesPerPixel);
    }
}

const uint8_t* ScreenIndexRow(void* rows, int y) {
    auto& r = *static_cast<ScreenIndexRows*>(rows);
    const MouseDriver& d = r.machine->mouse;
    const uint8_t* row = r.machine->vga.indices.data() + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
    const int pointerRow = y - (d.y - d.hotY);
    // Rows the pointer does not touch are handed out directly from the screen memory, without a
    // copy.
    if (!MouseVisible(d) || pointerRow < 0 || pointerRow > 15) return row;
    // The pointer is drawn into a copy, so the screen's own indices never contain it. The copy is
    // overwritten by the next row composed with the same object.
    std::memcpy(r.composed.data(), row, kScreenWidth);
    const uint16_t screen = d.screenMask[static_cast<size_t>(pointerRow)],
                   cursor = d.cursorMask[static_cast<size_t>(pointerRow)];
    for (int c = 0; c < 16; ++c) {
        const int x = d.x - d.hotX + c;
        if (x >= 0 && x < kScreenWidth)
            r.composed[static_cast<size_t>(x)] = UnderPointer(screen, cursor, c, row[x]);
    }
    return r.composed.data();
}

} // namespace mv
