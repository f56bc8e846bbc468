#pragma once
// Planar to chunky: the colour indices of 8 pixels from one byte of each of the four planes.

#include "platform/machine.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace mv {

// For each byte value, its 8 bits spread into the low bit of 8 bytes, leftmost pixel in the lowest
// byte, so four lookups and shifts give the colour indices of 8 pixels at once.
constexpr std::array<uint64_t, 256> MakeSpread() {
    std::array<uint64_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        uint64_t s = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (v & (0x80 >> bit)) s |= uint64_t{1} << (8 * bit);
        t[static_cast<size_t>(v)] = s;
    }
    return t;
}
inline constexpr std::array<uint64_t, 256> kSpread = MakeSpread();

// The 8 colour indices at a plane offset, leftmost pixel in the lowest byte.
inline uint64_t ChunkyAt(const Vga& vga, size_t offset) {
    const auto& pl = vga.planes;
    return kSpread[pl[0][offset]] | (kSpread[pl[1][offset]] << 1) | (kSpread[pl[2][offset]] << 2) |
           (kSpread[pl[3][offset]] << 3);
}

// Stores 8 indices as ChunkyAt gives them, leftmost pixel first in memory.
inline void StoreChunky(uint8_t* out, uint64_t indices) {
    if constexpr (std::endian::native == std::endian::big) indices = __builtin_bswap64(indices);
    std::memcpy(out, &indices, 8);
}

} // namespace mv
