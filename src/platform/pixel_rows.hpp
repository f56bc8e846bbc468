#pragma once
// Colour indices to pixels of a window's format through a table of 16 entries, and the pointer
// composed over such pixels.

#include "platform/machine.hpp"

#include <array>
#include <bitset>
#include <cstdint>

namespace mv {

struct PixelTable {
    int bytesPerPixel = 4; // 1, 2, 3 or 4
    std::array<uint32_t, 16> pixel{};
    std::array<uint64_t, 256> pairs{};              // two 4-byte pixels, left index in the low nibble
    std::array<std::array<uint8_t, 16>, 4> bytes{}; // byte k of each 4-byte pixel as it lies in memory
};

PixelTable MakePixelTable(const std::array<uint32_t, 16>& pixels, int bytesPerPixel);
// The colour registers as 0xFFRRGGBB.
std::array<uint32_t, 16> ArgbColours(const Vga& vga);

void IndicesToPixels(const uint8_t* indices, int count, const PixelTable& t, uint8_t* out);

// What a host composes over the picture; a change of it needs its rows drawn again.
struct PointerLook {
    bool visible = false;
    int16_t x = 0, y = 0, hotX = 0, hotY = 0;
    std::array<uint16_t, 16> screenMask{}, cursorMask{};
    bool operator==(const PointerLook&) const = default;
};

PointerLook LookOf(const MouseDriver& d);
// The rows a pointer look covers; false when it is hidden or off the screen.
bool PointerRows(const PointerLook& look, int& first, int& last);
// Marks the rows a pointer look covers, to be drawn again.
void AddPointerRows(std::bitset<kScreenHeight>& rows, const PointerLook& look);
// Draws the pointer's part of screen row y over that row's pixels; rowIndices are the row's colours.
void DrawPointerRow(const MouseDriver& d, int y, const uint8_t* rowIndices, const PixelTable& t,
                    uint8_t* row);

// The graphics screen's rows of colour indices with the pointer composed over them, for the scaler:
// a row the pointer does not cover is the index mirror's own.
struct ScreenIndexRows {
    const Machine* machine = nullptr;
    std::array<uint8_t, kScreenWidth> composed{};
};
const uint8_t* ScreenIndexRow(void* rows, int y);

} // namespace mv
