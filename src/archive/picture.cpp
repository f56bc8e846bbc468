#include "archive/picture.hpp"

#include "archive/archive.hpp"
#include "platform/console.hpp"
#include "platform/cp437.hpp"
#include "platform/program_end.hpp"
#include "platform/timing.hpp"
#include "platform/vga.hpp"

#include <string>

namespace mv {

namespace {

constexpr int kHeaderBytes = 52;
constexpr int kPaletteAt = 3;
constexpr int kMarkerAt = 51;
constexpr int kMostBytesPerLine = 80;
constexpr int kMostLines = 480;
constexpr int kMostRun = 80;
constexpr int kChunkBytes = 8000;
// A token takes at most 3 bytes, so past this many consumed bytes the next chunk is appended.
constexpr size_t kRefillAfter = 7996;

// The coded rows, read in 8000-byte chunks appended to the unconsumed tail.
struct CodedRows {
    Archive& archive;
    std::string buffer;
    size_t next = 0;

    void BeforeToken() {
        if (next <= kRefillAfter) return;
        buffer = buffer.substr(next) + ReadBytes(archive, kChunkBytes);
        next = 0;
    }
    // False when the archive ended before the picture did.
    bool Take(uint8_t& byte) {
        if (next >= buffer.size()) return false;
        byte = static_cast<uint8_t>(buffer[next++]);
        return true;
    }
};

// Decodes plane rows until the picture is complete, a count above 80 stops it, or the data ends.
void DecodeRows(Machine& m, CodedRows& rows, int x, int y, int width, int height, uint8_t marker) {
    for (int row = y; row < y + height; ++row) {
        const int32_t start = kBytesPerRow * row + x;
        for (int plane = 0; plane < 4; ++plane) {
            SetPlaneMask(m, static_cast<uint8_t>(1 << plane));
            int col = 0;
            do {
                rows.BeforeToken();
                uint8_t c = 0;
                if (!rows.Take(c)) return;
                if (c != marker) {
                    // Literals that follow each other lie side by side in the buffer: one write for all.
                    const size_t first = rows.next - 1;
                    while (rows.next < rows.buffer.size() &&
                           col + static_cast<int>(rows.next - first) < width &&
                           static_cast<uint8_t>(rows.buffer[rows.next]) != marker)
                        ++rows.next;
                    const size_t count = rows.next - first;
                    WriteBytes(m, start + col, reinterpret_cast<const uint8_t*>(rows.buffer.data()) + first,
                               count);
                    col += static_cast<int>(count);
                    continue;
                }
                uint8_t n = 0, v = 0;
                if (!rows.Take(n)) return;
                if (n > kMostRun) {
                    Beep(m);
                    return;
                }
                if (!rows.Take(v)) return;
                FillBytes(m, start + col, v, n);
                col += n;
            } while (col < width);
        }
    }
}

} // namespace

void PcxDecoder(Program& p, int16_t& x, int16_t& y, int32_t position, int16_t withPalette) {
    Machine& m = p.m;
    Archive& a = p.archive;
    // Header and first chunk in one read.
    SeekTo(a, position);
    std::string block = ReadBytes(a, kHeaderBytes + kChunkBytes);
    std::string header = block.substr(0, kHeaderBytes);
    header.resize(kHeaderBytes, '\0');
    const auto byteAt = [&header](int i) { return static_cast<uint8_t>(header[static_cast<size_t>(i)]); };

    const int width = byteAt(0);
    const int height = static_cast<int16_t>(byteAt(1) | (byteAt(2) << 8));
    if (width > kMostBytesPerLine || height > kMostLines) {
        SetTextMode(m);
        ConsolePrint(m, "Datendatei zerstört!"_cp437, true);
        EndProgram(ProgramEnd::Why::Error);
    }
    if (x < 0) x = static_cast<int16_t>(40 - width / 2);
    if (y < 0) y = static_cast<int16_t>(240 - height / 2);
    if (withPalette != 0)
        for (int i = 0; i < 16; ++i)
            p.palette[static_cast<size_t>(i)] = {byteAt(kPaletteAt + 3 * i), byteAt(kPaletteAt + 3 * i + 1),
                                                 byteAt(kPaletteAt + 3 * i + 2)};
    const uint8_t marker = byteAt(kMarkerAt);

    CodedRows rows{a, block.size() > kHeaderBytes ? block.substr(kHeaderBytes) : std::string{}};
    DecodeRows(m, rows, x, y, width, height, marker);
    SetPlaneMask(m, 15);
}

void PcxDecoderAt(Program& p, int16_t x, int16_t y, int32_t position, int16_t withPalette) {
    PcxDecoder(p, x, y, position, withPalette);
}

} // namespace mv
