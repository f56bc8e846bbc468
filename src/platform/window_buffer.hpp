#pragma once
// A window whose pixels are a buffer in memory (SDL's window surface, a Win32 DIB section), drawn
// through the scaler: which rows of the graphics screen need drawing, and drawing only those, or
// only the changed columns of them, with the rectangles that then need showing.

#include "platform/machine.hpp"
#include "platform/picture_fit.hpp"
#include "platform/pixel_rows.hpp"
#include "platform/render.hpp"
#include "platform/scaler.hpp"
#include "platform/vga.hpp"

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

namespace mv {

using ScreenRows = std::bitset<kScreenHeight>;

// Calls f(first, count) for each run of set rows.
template <class F> void ForEachRun(const ScreenRows& rows, F&& f) {
    for (int y = 0; y < kScreenHeight;) {
        if (!rows.test(static_cast<size_t>(y))) {
            ++y;
            continue;
        }
        int end = y;
        while (end < kScreenHeight && rows.test(static_cast<size_t>(end))) ++end;
        f(y, end - y);
        y = end;
    }
}

// What a window shows: width x height colour indices (the 640 x 480 graphics screen, or a 640 x 400
// console image), through 16 colour registers of 6 bits, laid out 4:3 in the window.
struct IndexPicture {
    int width = kScreenWidth, height = kScreenHeight;
    IndexRows rows;
    std::array<Rgb, 16> colours{};
};

// What a window showed last besides the graphics screen's rows: the colours, the pointer, the
// console's generation.
struct ShownScreen {
    std::array<Rgb, 16> colours = kDefaultColours;
    PointerLook pointer;
    uint64_t console = ~uint64_t{0};
};

// The rows of the graphics screen to draw again since the last call: those the program wrote or
// recoloured (with their changed columns in columns), and, whole, the rows of the pointer where it
// moved or changed or where a colour it shows may have changed.
ScreenRows TakeRowsToDraw(Machine& m, ShownScreen& shown, ChangedColumns& columns);
// Whether the text console needs drawing (whole) again: it or a colour changed since it was shown, or
// everything needs drawing. It counts as shown then, and the pointer as gone, since the graphics
// screen is drawn whole over the console when it comes back.
bool TakeConsoleToDraw(const Machine& m, ShownScreen& shown, bool everything);
// The console as a 640 x 400 picture of colour indices, kept in indices.
IndexPicture ConsolePicture(const Machine& m, std::vector<uint8_t>& indices);

// The pixels of a window: width x height in the format of a PixelTable, rows pitch bytes apart.
struct WindowBuffer {
    uint8_t* pixels = nullptr;
    int pitch = 0, width = 0, height = 0;
};

// The scale a window keeps from one frame to the next, and what the last drawing touched.
struct BufferScales {
    Scale scale;
    std::vector<PictureRect> drawn; // the buffer's rectangles the last call drew
};

// Draws the given rows of the picture (every row when everything) where FitPicture places it in the
// buffer; the rest of the buffer is not touched. Runs of rows whose output rows meet (a filtered row
// shows two source rows) are drawn as one rectangle.
void DrawRows(BufferScales& s, const PixelTable& t, const IndexPicture& picture, const ScreenRows& rows,
              bool everything, const WindowBuffer& buffer);
// As DrawRows where only columns [first, end) of each row changed, in its span's colours: only the
// output pixels that show those columns (between whole factors with their filtered neighbours) are
// drawn, and of a recoloured row only the pieces near a pixel of a recoloured colour, each run of
// rows with one span as the rectangle of what it drew. False, nothing drawn, for a picture taller
// than the screen.
bool DrawColumns(BufferScales& s, const PixelTable& t, const IndexPicture& picture, const ScreenRows& rows,
                 const ChangedColumns& columns, const WindowBuffer& buffer);

} // namespace mv
