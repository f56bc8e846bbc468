#include "archive/picture.hpp"

#include "archive/picture_block.hpp"
#include "platform/console.hpp"
#include "platform/cp437.hpp"
#include "platform/program_end.hpp"
#include "platform/timing.hpp"
#include "platform/vga.hpp"

namespace mv {

namespace {

// Decodes plane rows until the picture is complete, a count above 80 stops it, or the data ends.
// A run that passes the width writes on into the following bytes, as the screen writes are not clipped.
void DecodeRows(Machine& m, CodedRows& rows, int x, int y, int width, int height) {
    PlaneRowBytes bytes{};
    for (int row = y; row < y + height; ++row) {
        const int32_t start = kBytesPerRow * row + x;
        for (int plane = 0; plane < 4; ++plane) {
            SetPlaneMask(m, static_cast<uint8_t>(1 << plane));
            const PlaneRow r = ReadPlaneRow(rows, width, bytes, LongRuns::Stop);
            WriteBytes(m, start, bytes.data(), static_cast<size_t>(r.produced));
            if (r.end == RowEnd::LongRun) Beep(m);
            if (r.end != RowEnd::Complete) return;
        }
    }
}

} // namespace

void PcxDecoder(Program& p, int16_t& x, int16_t& y, int32_t position, PictureColours colours) {
    Machine& m = p.m;
    PictureReader reader = OpenPictureBlock(p.archive, position);
    const PictureHeader& h = reader.header;
    if (!PictureHeaderInRange(h)) {
        SetTextMode(m);
        ConsolePrint(m, "Datendatei zerstört!"_cp437, LineEnd::Yes);
        EndProgram(ProgramEnd::Why::Error);
    }
    if (x < 0) x = static_cast<int16_t>(40 - h.bytesPerLine / 2);
    if (y < 0) y = static_cast<int16_t>(240 - h.lineCount / 2);
    if (colours == PictureColours::Load) p.palette = h.palette;
    DecodeRows(m, reader.rows, x, y, h.bytesPerLine, h.lineCount);
    SetPlaneMask(m, 15);
}

void PcxDecoderAt(Program& p, int16_t x, int16_t y, int32_t position, PictureColours colours) {
    PcxDecoder(p, x, y, position, colours);
}

} // namespace mv
