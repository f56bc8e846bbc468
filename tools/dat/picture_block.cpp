/*
 * Converts pictures between one colour index per pixel, rows of four bit planes, and the packed
 * block stored in an archive. Picture is the form in the middle: its planeRows hold, for each line
 * from the top, four rows of widthBytes bytes, plane 0 first. The encoder and the decoder treat
 * each plane row by itself, so runs are not meant to cross from one to the next.
 */
#include "dat/picture_block.hpp"

#include "archive/picture_block.hpp"
#include "dat/archive_file.hpp"
#include "dat/bytes.hpp"

#include <algorithm>

namespace mv::dat {

// width must be a multiple of 8, and indices must hold width * height values, of which the low
// four bits count. In a picture 16 wide, colour 5 at x 9, y 1 sets bit 0x40 in bytes 9 and 13, for
// planes 0 and 2.
Picture PictureFromPixels(int width, int height, const std::vector<uint8_t>& indices,
                          const Palette6& palette) {
    Picture p;
    p.widthBytes = width / 8;
    p.height = height;
    p.palette = palette;
    const auto w = static_cast<size_t>(p.widthBytes);
    p.planeRows.assign(w * 4 * static_cast<size_t>(height), 0);
    for (size_t y = 0; y < static_cast<size_t>(height); ++y)
        for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
            const uint8_t colour = indices[y * static_cast<size_t>(width) + x];
            for (size_t plane = 0; plane < 4; ++plane)
                if ((colour >> plane) & 1)
                    p.planeRows[(4 * y + plane) * w + x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
        }
    return p;
}

// Undoes PictureFromPixels. bits only moves forward, so the loops must keep the order of
// planeRows, which has to hold 4 * widthBytes * height bytes.
std::vector<uint8_t> PixelsOfPicture(const Picture& p) {
    const auto w = static_cast<size_t>(p.widthBytes);
    const size_t width = 8 * w, height = static_cast<size_t>(std::max(p.height, 0));
    std::vector<uint8_t> out(width * height, 0);
    // Each plane row adds its bit to eight pixels a byte, without a branch for each pixel.
    const uint8_t* bits = p.planeRows.data();
    for (uint8_t* row = out.data(); row != out.data() + out.size(); row += width)
        for (unsigned plane = 0; plane < 4; ++plane)
            for (uint8_t* pixels = row; pixels != row + width; pixels += 8) {
                // The top bit belongs to the leftmost pixel: 0x80 in plane 2 adds 4 to the first
                // of the eight.
                const unsigned byte = *bits++;
                for (unsigned i = 0; i < 8; ++i)
                    pixels[i] = static_cast<uint8_t>(pixels[i] | (((byte >> (7 - i)) & 1u) << plane));
            }
    return out;
}

// Takes the rarest byte, the lowest one on a tie, because each run of the marker's own value has
// to be written as a three-byte token.
uint8_t ChooseRunMarker(const Picture& picture) {
    std::array<size_t, 256> counts{};
    for (uint8_t b : picture.planeRows) ++counts[b];
    return static_cast<uint8_t>(std::min_element(counts.begin(), counts.end()) - counts.begin());
}

std::string EncodePictureBlock(const Picture& p) {
    std::string out(format::kPictureHeaderBytes, '\0');
    PutU8(out, 0, p.widthBytes);
    PutI16(out, 1, p.height);
    for (size_t i = 0; i < 16; ++i)
        for (size_t c = 0; c < 3; ++c) PutU8(out, 3 + 3 * i + c, p.palette[i][c]);
    const uint8_t marker = ChooseRunMarker(p);
    PutU8(out, format::kRunMarkerAt, marker);
    const auto w = static_cast<size_t>(p.widthBytes);
    for (size_t row = 0; row < 4 * static_cast<size_t>(p.height); ++row) {
        const uint8_t* bytes = p.planeRows.data() + row * w;
        size_t i = 0;
        while (i < w) {
            const uint8_t v = bytes[i];
            size_t n = 1;
            while (i + n < w && n < format::kMostRun && bytes[i + n] == v) ++n;
            // Five bytes of 0xFF become marker, 5, 0xFF. A pair stays literal, as a token would be
            // longer, but even a single byte equal to the marker needs a token, or it would be
            // read as the start of one.
            if (n >= 3 || v == marker) {
                out += static_cast<char>(marker);
                out += static_cast<char>(n);
                out += static_cast<char>(v);
                i += n;
            } else {
                out += static_cast<char>(v);
                ++i;
            }
        }
    }
    return out;
}

// On damage the rows decoded so far are kept, complete stays false and problems says why. end is
// where reading stopped, or the end of the file when the data ran out.
DecodedPicture DecodePictureBlock(Archive& archive, int64_t position) {
    DecodedPicture d;
    if (!Inside(archive, position, format::kPictureHeaderBytes)) {
        d.problems.push_back({position, "picture header runs past the end of the file"});
        d.end = ArchiveSize(archive);
        return d;
    }
    PictureReader reader = OpenPictureBlock(archive, static_cast<int32_t>(position));
    const PictureHeader& h = reader.header;
    Picture& p = d.picture;
    p.widthBytes = h.bytesPerLine;
    p.height = h.lineCount;
    d.end = position + format::kPictureHeaderBytes;
    // Checked before planeRows is sized, so a bad header cannot ask for a huge buffer. At 80 bytes
    // and 480 lines it takes 153,600 bytes.
    if (!PictureHeaderInRange(h)) {
        d.problems.push_back({position, "picture header out of range: " + std::to_string(p.widthBytes) +
                                            " bytes per line (at most 80), " + std::to_string(p.height) +
                                            " lines (at most 480)"});
        return d;
    }
    for (size_t i = 0; i < 16; ++i) p.palette[i] = {h.palette[i].r, h.palette[i].g, h.palette[i].b};
    const auto w = static_cast<size_t>(p.widthBytes);
    const size_t rows = 4 * static_cast<size_t>(std::max(p.height, 0));
    p.planeRows.assign(w * rows, 0);
    PlaneRowBytes bytes{};
    bool overrunReported = false;
    for (size_t row = 0; row < rows; ++row) {
        const PlaneRow r = ReadPlaneRow(reader.rows, p.widthBytes, bytes, LongRuns::Stop);
        // A row may yield fewer or more bytes than w. The smaller count is copied, and the rest of
        // a short row stays zero.
        std::copy_n(bytes.begin(), std::min<size_t>(w, static_cast<size_t>(r.produced)),
                    p.planeRows.begin() + static_cast<std::ptrdiff_t>(row * w));
        if (r.end == RowEnd::LongRun) {
            const uint8_t n = BytesAt(archive, r.tokenAt + 1, 1).front();
            d.problems.push_back(
                {r.tokenAt, "run count " + std::to_string(n) + " above " + std::to_string(format::kMostRun)});
            d.end = r.tokenAt + 2;
            return d;
        }
        if (r.end == RowEnd::DataEnded) {
            d.problems.push_back({r.tokenAt, "picture block runs past the end of the file"});
            d.end = ArchiveSize(archive);
            return d;
        }
        // Decoding goes on after an overrun, and only the first is reported. Stepping back 3
        // bytes, the length of a run token, points at the run itself.
        if (static_cast<size_t>(r.produced) > w && !overrunReported) {
            overrunReported = true;
            d.problems.push_back({r.tokenAt - 3, "run passes the end of its plane row"});
        }
    }
    d.end = NextTokenAt(reader.rows);
    // An overrun alone makes the picture incomplete although all its rows are filled, so extract
    // keeps such a block raw.
    d.complete = d.problems.empty();
    return d;
}

} // namespace mv::dat
