#pragma once
// PictureBlock coding: header, 16-colour palette, run marker and run-length coded plane rows.

#include "archive/format.hpp"
#include "archive/records.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mv::dat {

using Palette6 = std::array<std::array<uint8_t, 3>, 16>; // red, green, blue, 0 to 63 each

struct Picture {
    int widthBytes = 0; // bytesPerLine, 8 pixels each
    int height = 0;     // lineCount
    Palette6 palette{};
    std::vector<uint8_t> planeRows; // block order: byte (4 * row + plane) * widthBytes + column
};

// indices holds one colour index (0 to 15) per pixel, row by row; width is a multiple of 8.
Picture PictureFromPixels(int width, int height, const std::vector<uint8_t>& indices,
                          const Palette6& palette);
std::vector<uint8_t> PixelsOfPicture(const Picture& picture);

// The least frequent byte value over all plane rows, the lowest value among equals.
uint8_t ChooseRunMarker(const Picture& picture);
std::string EncodePictureBlock(const Picture& picture);

struct BlockProblem {
    int64_t position = 0;
    std::string what;
};

struct DecodedPicture {
    Picture picture;
    int64_t end = 0;       // the first byte after the last token read
    bool complete = false; // every plane row was decoded without a problem
    std::vector<BlockProblem> problems;
};

// Decodes with the program's reader, stopping at the first problem that stops the program's decoder.
DecodedPicture DecodePictureBlock(Archive& archive, int64_t position);

} // namespace mv::dat
