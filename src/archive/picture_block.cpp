/*
 * Reads a picture block as a fixed header followed by run-length coded plane rows, which are
 * handed out one per call. Opening a block yields the header and a row reader that holds a buffer,
 * an index into it and the archive positions of both the buffer and the next chunk. Each row call
 * goes on where the previous one stopped, so rows must be taken in order, four planes for each
 * picture line.
 */
#include "archive/picture_block.hpp"

#include "archive/archive.hpp"

#include <algorithm>

namespace mv {

namespace {

void RefillBeforeToken(CodedRows& rows) {
    // While whole chunks arrive the buffer holds at least 8000 bytes, so with no more than 7996
    // consumed a three-byte token still fits in the rest.
    if (rows.next <= static_cast<size_t>(format::kRefillAfter)) return;
    rows.bufferAt += static_cast<int64_t>(rows.next);
    // The archive has one read position for all its readers, so it is set anew before each chunk.
    rows.archive->position = rows.chunkAt;
    rows.buffer = rows.buffer.substr(rows.next) + ReadBytes(*rows.archive, format::kPictureChunkBytes);
    rows.chunkAt += format::kPictureChunkBytes;
    rows.next = 0;
}

} // namespace

bool PictureHeaderInRange(const PictureHeader& h) {
    return h.bytesPerLine <= format::kMostBytesPerLine && h.lineCount <= format::kMostLines;
}

PictureReader OpenPictureBlock(Archive& a, int32_t position) {
    SeekTo(a, position);
    std::string block = ReadBytes(a, format::kPictureHeaderBytes + format::kPictureChunkBytes);
    std::string header = block.substr(0, std::min<size_t>(block.size(), format::kPictureHeaderBytes));
    // A header cut off by the end of the file is padded, so that the reads at fixed offsets below
    // stay inside the string.
    header.resize(format::kPictureHeaderBytes, '\0');
    const auto byteAt = [&header](int i) { return static_cast<uint8_t>(header[static_cast<size_t>(i)]); };

    PictureReader r;
    r.header.bytesPerLine = byteAt(0);
    r.header.lineCount = static_cast<int16_t>(byteAt(format::kPictureLineCountAt) |
                                              (byteAt(format::kPictureLineCountAt + 1) << 8));
    for (int i = 0; i < 16; ++i) {
        const int at = format::kPicturePaletteAt + 3 * i;
        r.header.palette[static_cast<size_t>(i)] = {byteAt(at), byteAt(at + 1), byteAt(at + 2)};
    }
    r.header.runMarker = byteAt(format::kRunMarkerAt);
    r.rows.archive = &a;
    r.rows.runMarker = r.header.runMarker;
    r.rows.bufferAt = int64_t{position} + format::kPictureHeaderBytes;
    r.rows.chunkAt = r.rows.bufferAt + format::kPictureChunkBytes;
    if (block.size() > static_cast<size_t>(format::kPictureHeaderBytes))
        r.rows.buffer = block.substr(format::kPictureHeaderBytes);
    return r;
}

int64_t NextTokenAt(const CodedRows& rows) {
    return rows.bufferAt + static_cast<int64_t>(rows.next);
}

PlaneRow ReadPlaneRow(CodedRows& rows, int width, PlaneRowBytes& row, LongRuns longRuns) {
    PlaneRow r;
    const std::string& b = rows.buffer;
    do {
        RefillBeforeToken(rows);
        r.tokenAt = NextTokenAt(rows);
        if (rows.next >= b.size()) {
            r.end = RowEnd::DataEnded;
            return r;
        }
        const auto c = static_cast<uint8_t>(b[rows.next]);
        if (c != rows.runMarker) {
            // Literals that follow each other are copied together.
            size_t last = rows.next + 1;
            // A literal stretch ends at the row's width, at the next run marker or at the end of
            // the buffer; in the last case the next token, after a refill, carries on.
            while (last < b.size() && r.produced + static_cast<int>(last - rows.next) < width &&
                   static_cast<uint8_t>(b[last]) != rows.runMarker)
                ++last;
            std::copy(b.begin() + static_cast<std::ptrdiff_t>(rows.next),
                      b.begin() + static_cast<std::ptrdiff_t>(last), row.begin() + r.produced);
            r.produced += static_cast<int>(last - rows.next);
            rows.next = last;
            // In a do-while this goes to the test at the bottom, so a row filled by literals ends
            // here.
            continue;
        }
        if (rows.next + 1 >= b.size()) {
            r.end = RowEnd::DataEnded;
            return r;
        }
        const auto n = static_cast<uint8_t>(b[rows.next + 1]);
        // The index still points at the marker, so tokenAt names the start of the refused run.
        if (n > format::kMostRun && longRuns == LongRuns::Stop) {
            r.end = RowEnd::LongRun;
            return r;
        }
        if (rows.next + 2 >= b.size()) {
            r.end = RowEnd::DataEnded;
            return r;
        }
        // Before a further token produced is below width, so at a width of at most 80 a run of 255
        // ends by byte 79 + 255 = 334, within the 335 of the buffer. Wider rows must be refused by
        // the caller.
        std::fill_n(row.begin() + r.produced, n, static_cast<uint8_t>(b[rows.next + 2]));
        r.produced += n;
        rows.next += 3;
    } while (r.produced < width);
    r.tokenAt = NextTokenAt(rows);
    return r;
}

} // namespace mv
