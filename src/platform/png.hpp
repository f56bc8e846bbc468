#pragma once
// PNG files through libpng.

#include <cstdint>
#include <string>
#include <vector>

namespace mv {

// 0xFFRRGGBB pixels written as an RGB PNG; false on failure.
bool WritePngRgb(const std::string& path, int width, int height, const uint32_t* pixels);

// 0xAARRGGBB pixels written as an RGBA PNG; false on failure.
bool WritePngRgba(const std::string& path, int width, int height, const uint32_t* pixels);

struct PngImage {
    int width = 0, height = 0;
    bool indexed = false;
    std::vector<uint8_t> indices;  // for indexed images, one byte a pixel
    std::vector<uint32_t> palette; // 0xFFRRGGBB
    std::vector<uint32_t> pixels;  // always filled: 0xAARRGGBB
};
// Empty on success, else what is wrong, without the path: libpng's own message, an image larger
// than mostWidth x mostHeight (out then has its size and no pixels, and nothing was decoded), or
// pixels of palette entries the file does not have. libpng prints nothing.
std::string ReadPng(const std::string& path, PngImage& out, int mostWidth = 16384, int mostHeight = 16384);
// An indexed PNG with its palette (8-bit values); written to path atomically by the caller.
bool WritePngIndexed(const std::string& path, int width, int height, const uint8_t* indices,
                     const std::vector<uint32_t>& palette);

} // namespace mv
