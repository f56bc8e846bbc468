/*
 * Converts a picture block to a PCX file without touching the screen. The archive's rows are
 * already in PCX order, planes 0 to 3 for each line, so each one is decoded, coded again with PCX
 * runs and collected in a string that goes to the file in pieces.
 */
#include "export/pcx_writer.hpp"

#include "archive/picture_block.hpp"
#include "platform/colour.hpp"

#include <array>

namespace mv {

namespace {

constexpr int kLongestRun = 63;
constexpr size_t kFlushAt = 8192;

// Low byte first: 639 is stored as 127, 2.
void PutU16(std::string& s, size_t at, int v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void WriteRun(std::string& out, int length, uint8_t value) {
    // Bytes from 192 up would be read as run counts, so even a single 200 is written as the pair
    // 193, 200. One or two smaller bytes gain nothing from a run and stay literal.
    if (length <= 2 && value <= 191) {
        out.append(static_cast<size_t>(length), static_cast<char>(value));
    } else {
        out += static_cast<char>(192 + length);
        out += static_cast<char>(value);
    }
}

} // namespace

void EncodePcxRow(const uint8_t* row, int count, std::string& out) {
    if (count <= 0) return;
    int start = 0;
    uint8_t value = row[0];
    // j goes one past the last byte so that the final run is written too. A row of 80 equal bytes
    // becomes runs of 63 and 17, with count bytes 255 and 209.
    for (int j = 1; j <= count; ++j) {
        if (j < count && row[j] == value && j - start < kLongestRun) continue;
        WriteRun(out, j - start, value);
        start = j;
        if (j < count) value = row[j];
    }
}

std::string PcxHeader(uint8_t bytesPerLine, int16_t lineCount, const uint8_t palette[48]) {
    std::string h(kPcxHeaderSize, '\0');
    h[0] = 10;
    h[1] = 2;
    h[2] = 1;
    h[3] = 1;
    // The header holds the last column and line, not the size: 80 bytes per line give 639.
    PutU16(h, 8, 8 * bytesPerLine - 1);
    PutU16(h, 10, lineCount - 1);
    PutU16(h, 12, 90);
    PutU16(h, 14, 90);
    for (size_t i = 0; i < 48; ++i) h[16 + i] = static_cast<char>(Scale6To8(palette[i]));
    h[65] = 4;
    PutU16(h, 66, bytesPerLine);
    PutU16(h, 68, 1);
    return h;
}

bool PcxExportable(uint8_t bytesPerLine, int16_t lineCount) {
    return bytesPerLine >= 1 && bytesPerLine <= kBytesPerRow && lineCount >= 1 && lineCount <= kScreenHeight;
}

bool PcxWriter(Program& p, int32_t position, OutputFile& out) {
    PictureReader reader = OpenPictureBlock(p.archive, position);
    const PictureHeader& h = reader.header;
    // A row wider than the screen has no room in the row buffer, and no picture view shows it.
    if (!PcxExportable(h.bytesPerLine, h.lineCount)) return false;
    std::array<uint8_t, 48> palette{};
    for (size_t i = 0; i < 16; ++i) {
        palette[3 * i] = h.palette[i].r;
        palette[3 * i + 1] = h.palette[i].g;
        palette[3 * i + 2] = h.palette[i].b;
    }
    std::string coded = PcxHeader(h.bytesPerLine, h.lineCount, palette.data());
    PlaneRowBytes row{};
    for (int planeRow = 0; planeRow < 4 * h.lineCount; ++planeRow) {
        // The rest of a run that passes the end of the row is dropped.
        if (ReadPlaneRow(reader.rows, h.bytesPerLine, row, LongRuns::Allow).end != RowEnd::Complete)
            return false;
        // Coding exactly one row per call keeps runs from crossing row ends.
        EncodePcxRow(row.data(), h.bytesPerLine, coded);
        if (coded.size() >= kFlushAt) {
            WriteOutput(p.m, out, coded);
            coded.clear();
        }
    }
    WriteOutput(p.m, out, coded);
    // True means that the picture was read to its end; the caller still has to finish the file.
    return true;
}

} // namespace mv
