#pragma once
// The 640 x 480 16-colour planar display and its 16 colour registers.

#include "platform/machine.hpp"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

namespace mv {

void SetGraphicsMode(Machine& m);
// Whether the graphics screen can be shown at all (a window needs a display).
bool GraphicsAvailable(Machine& m);
void SetTextMode(Machine& m);
void ClearGraphics(Machine& m);

void SetPlaneMask(Machine& m, uint8_t mask);
// Offsets are 80 * row + column; bytes outside the 480 rows are dropped.
void WriteByte(Machine& m, int32_t offset, uint8_t value);
void WriteBytes(Machine& m, int32_t offset, const uint8_t* bytes, size_t count);
void FillBytes(Machine& m, int32_t offset, uint8_t value, size_t count);

// Lines and boxes write all four planes and are clipped to the screen.
void DrawLine(Machine& m, int x1, int y1, int x2, int y2, uint8_t colour);
void DrawBox(Machine& m, int x1, int y1, int x2, int y2, uint8_t colour, uint16_t pattern = 0xFFFF);
void FillBox(Machine& m, int x1, int y1, int x2, int y2, uint8_t colour);

void SetColourRegister(Machine& m, int index, Rgb colour);
Rgb GetColourRegister(const Machine& m, int index);

uint8_t PixelColour(const Vga& vga, int x, int y);

// The pixel columns [first, end) of a changed row that changed, and the colours whose pixels there
// show something new: a written row changed whole, in every colour; a recoloured one over the bands
// of columns that hold the colour, in the recoloured colours only (bit i for register i).
struct ColumnSpan {
    int16_t first = 0, end = kScreenWidth;
    uint16_t colours = 0xFFFF;
    bool operator==(const ColumnSpan&) const = default;
};
using ChangedColumns = std::array<ColumnSpan, kScreenHeight>;

// The rows written since the last call, and those holding a colour whose register changed since,
// with the index mirror (Vga::indices) brought up to date for every row; starts the next round, in
// which a register change counts for the rows holding it now. Hosts read the mirror only after it.
// Given columns, sets the span of every changed row in it and leaves the other rows' entries.
std::bitset<kScreenHeight> TakeChangedRows(Vga& vga, ChangedColumns* columns = nullptr);

} // namespace mv
