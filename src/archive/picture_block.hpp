#pragma once
// Reading a PictureBlock: its header and its coded plane rows, for the screen, the export and the tool.

#include "archive/format.hpp"
#include "archive/records.hpp"
#include "platform/machine.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace mv {

struct PictureHeader {
    uint8_t bytesPerLine = 0;
    int16_t lineCount = 0;
    std::array<Rgb, 16> palette{}; // as stored, 0 to 63 in a sound archive
    uint8_t runMarker = 0;
};

// Within what the decoder draws: at most 80 bytes per line and 480 lines.
bool PictureHeaderInRange(const PictureHeader& h);

// The coded rows, read strictly in sequence through chunks appended to the unread tail.
struct CodedRows {
    Archive* archive = nullptr;
    uint8_t runMarker = 0;
    std::string buffer;
    size_t next = 0;
    int64_t bufferAt = 0; // archive position of buffer[0]
    int64_t chunkAt = 0;  // where the next chunk is read, whether or not the last one was whole
};

struct PictureReader {
    PictureHeader header;
    CodedRows rows;
};

// Reads the header and the first chunk of coded rows in one read. Bytes past the end of the file
// read as zeros in the header and are missing from the rows.
PictureReader OpenPictureBlock(Archive& a, int32_t position);

// Archive position of the next token; after the last row, the first byte after the block.
int64_t NextTokenAt(const CodedRows& rows);

enum class RowEnd { Complete, LongRun, DataEnded };

struct PlaneRow {
    int produced = 0; // bytes in row; a last run that passes the width is kept whole
    RowEnd end = RowEnd::Complete;
    int64_t tokenAt = 0; // where the run that stopped the row starts, for LongRun and DataEnded
};

// Room for a row of 80 bytes whose last token is a run of 255.
constexpr int kPlaneRowRoom = format::kMostBytesPerLine + 255;
using PlaneRowBytes = std::array<uint8_t, kPlaneRowRoom>;

enum class LongRuns { Stop, Allow };

// Decodes the tokens of one plane row of width bytes (at least one token, as the decoder reads
// them). LongRuns::Stop ends the row at a count above 80 before its value is read.
PlaneRow ReadPlaneRow(CodedRows& rows, int width, PlaneRowBytes& row, LongRuns longRuns);

} // namespace mv
