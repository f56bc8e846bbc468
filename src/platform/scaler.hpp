#pragma once
// Colour indices scaled sharply into a rectangle of pixels in one pass. Each axis is enlarged by the
// smallest whole factor that reaches the rectangle, without filtering, and then shrunk to it with
// bilinear filtering in 7-bit fixed point, which is what SDL_SoftStretchLinear makes of the enlarged
// picture, but without that picture in between; a rectangle that is a whole multiple of the source
// on both axes is plain replication. The weights of every column and row are worked out once per
// size and the colours come through a PixelTable, so a change of the colour registers costs no more
// than any other frame. Nothing here knows a window system: a host gives rows of indices and a buffer.

#include "platform/pixel_rows.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace mv {

// One output column or row: source pixels a and b (a <= b), b weighted wb of 128 and a the rest.
// A pure one, a single source pixel, has a == b and wb == 0.
struct ScaleTap {
    uint16_t a = 0, b = 0;
    uint8_t wb = 0;
    bool operator==(const ScaleTap&) const = default;
};

struct Scale {
    int sourceWidth = 0, sourceHeight = 0, width = 0, height = 0;
    int factorX = 0, factorY = 0; // the whole-factor enlargement of each axis
    bool replicates = false;      // both axes whole multiples: every pixel repeated, nothing filtered
    std::vector<ScaleTap> columns, rows;
    // For the vector filters: per 16 output columns, the first source column they read and the byte
    // shuffles and weights of their 16 pixels; empty when 16 output columns span more source columns.
    struct Group {
        alignas(16) std::array<uint8_t, 16> a{}, b{};
        alignas(16) std::array<int8_t, 32> weights{}; // (128 - wb, wb) for each column
        int base = 0;
    };
    std::vector<Group> groups;
    // For the AVX2 filter, one per group: each column's two source pixels side by side and their
    // weights, columns 0 to 3 and 8 to 11 in the low half and the others in the high half, so that
    // the mixed pixels come out in order without a shuffle across the halves; empty for the SSSE3
    // filter, and unused without the groups, which give the bases and the colour test.
    struct Pairs {
        alignas(32) std::array<uint8_t, 32> ab{};
        alignas(32) std::array<int8_t, 32> weights{};
    };
    std::vector<Pairs> pairs;
    // For replication by SSSE3: the shuffles that spread 16 source indices over 16 * factorX.
    std::vector<std::array<uint8_t, 16>> spread;
    // For drawing without filtering: for each source column x (and sourceWidth), the first output
    // column whose nearest source column is x or further right.
    std::vector<int> nearestFrom;
};

constexpr int kLargestScaleSide = 16384;

// The scale of a source of sourceWidth x sourceHeight indices to a rectangle of width x height;
// sizes up to kLargestScaleSide on each side, an empty scale for anything else.
Scale MakeScale(int sourceWidth, int sourceHeight, int width, int height);
// The scale kept in cached, made again when one of the sizes differs.
const Scale& ScaleFor(Scale& cached, int sourceWidth, int sourceHeight, int width, int height);

// The source: row y is sourceWidth colour indices (the low nibble counts). Either an image in
// memory (indices, pitch) or a function; a row it returns need only stay valid until the next call.
struct IndexRows {
    const uint8_t* indices = nullptr;
    int pitch = 0;
    const uint8_t* (*row)(void* context, int y) = nullptr;
    void* context = nullptr;
};

// The place of the scale's rectangle in a pixel buffer of the PixelTable's format.
struct PixelTarget {
    uint8_t* pixels = nullptr; // the buffer's first row
    int pitch = 0;             // bytes from one row of the buffer to the next
    int x = 0, y = 0;          // the rectangle's top left corner in the buffer
};

// What of the source to draw again: the output pixels that show any of source columns
// [first, end), and of those only the ones near a pixel of one of the colours (bit i for index i),
// since the others show what they showed; the default is every pixel.
struct ScaleSpan {
    int first = 0, end = kLargestScaleSide;
    uint16_t colours = 0xFFFF;
};

// The output columns [first, end) drawn in at least one row; first == end when none were.
struct DrawnColumns {
    int first = 0, end = 0;
};

// Draws output rows [first, first + count) of the rectangle, of them the part the span asks for;
// the rest of the buffer is not touched.
DrawnColumns ScaleRows(const Scale& s, const PixelTable& t, const IndexRows& source, int first, int count,
                       const PixelTarget& target, const ScaleSpan& span = {});
// The output rows that show any of source rows [first, first + count): [outFirst, outFirst + outCount).
void OutputRows(const Scale& s, int first, int count, int& outFirst, int& outCount);

} // namespace mv
