/*
 * Works out what part of a window's picture is out of date and scales just that part into the
 * window's pixel buffer. The Take functions compare the machine with ShownScreen and update it as
 * they answer, so an answer must be drawn or the change is lost. Both screens share its colours.
 * The drawing functions then fit the picture, reuse the scale kept in BufferScales and list the
 * rectangles they touched in its drawn member.
 */
#include "platform/window_buffer.hpp"

#include <algorithm>
#include <cstddef>

namespace mv {

ScreenRows TakeRowsToDraw(Machine& m, ShownScreen& shown, ChangedColumns& columns) {
    ScreenRows rows = TakeChangedRows(m.vga, &columns);
    ScreenRows pointerRows;
    const PointerLook look = LookOf(m.mouse);
    if (!(m.vga.dac == shown.colours)) {
        // A colour the pointer shows may have changed without any row of the screen holding it.
        AddPointerRows(pointerRows, look);
        shown.colours = m.vga.dac;
    }
    if (!(look == shown.pointer)) {
        // Both the old and the new place are needed: the old one to remove the pointer, the new
        // one to show it.
        AddPointerRows(pointerRows, shown.pointer);
        AddPointerRows(pointerRows, look);
        shown.pointer = look;
    }
    // The pointer's rows are drawn whole.
    ForEachRun(pointerRows,
               [&](int first, int count) { std::fill_n(columns.begin() + first, count, ColumnSpan{}); });
    return rows | pointerRows;
}

bool TakeConsoleToDraw(const Machine& m, ShownScreen& shown, bool everything) {
    if (!everything && shown.console == m.console.generation && m.vga.dac == shown.colours) return false;
    shown.console = m.console.generation;
    shown.colours = m.vga.dac;
    shown.pointer = {};
    return true;
}

IndexPicture ConsolePicture(const Machine& m, std::vector<uint8_t>& indices) {
    indices.resize(static_cast<size_t>(kConsolePixelWidth * kConsolePixelHeight));
    RenderConsoleIndices(m.console, indices.data());
    // The picture points into indices, so the vector must outlive it and not be resized while it
    // is in use.
    return {kConsolePixelWidth,
            kConsolePixelHeight,
            {indices.data(), kConsolePixelWidth, nullptr, nullptr},
            m.vga.dac};
}

void DrawRows(BufferScales& s, const PixelTable& t, const IndexPicture& picture, const ScreenRows& rows,
              bool everything, const WindowBuffer& buffer) {
    s.drawn.clear();
    const PictureRect r = FitPicture(buffer.width, buffer.height);
    const Scale& scale = ScaleFor(s.scale, picture.width, picture.height, r.w, r.h);
    const PixelTarget target{buffer.pixels, buffer.pitch, r.x, r.y};
    // Output rows from first up to but not including end are waiting to be drawn. Both start at 0,
    // so the first call of draw has nothing to do if the picture's first run starts lower down.
    int first = 0, end = 0;
    const auto draw = [&] {
        if (end <= first) return;
        ScaleRows(scale, t, picture.rows, first, end - first, target);
        s.drawn.push_back({r.x, r.y + first, r.w, end - first});
    };
    ForEachRun(everything ? ScreenRows().set() : rows, [&](int from, int count) {
        int outFirst = 0, outCount = 0;
        OutputRows(scale, from, count, outFirst, outCount);
        if (outCount == 0) return;
        // With rows 0 to 9 waiting, end is 10: a run starting at output row 10 or earlier joins
        // them, while one starting at 11 has them drawn first and begins a new rectangle.
        if (outFirst > end) {
            draw();
            first = outFirst;
        }
        end = outFirst + outCount;
    });
    // The last rectangle is still waiting when the runs are finished.
    draw();
}

bool DrawColumns(BufferScales& s, const PixelTable& t, const IndexPicture& picture, const ScreenRows& rows,
                 const ChangedColumns& columns, const WindowBuffer& buffer) {
    // The row set has kScreenHeight bits and test throws beyond them. This return leaves drawn as
    // the previous call filled it, so read the list only after true.
    if (picture.height > kScreenHeight) return false;
    const PictureRect r = FitPicture(buffer.width, buffer.height);
    const Scale& scale = ScaleFor(s.scale, picture.width, picture.height, r.w, r.h);
    const PixelTarget target{buffer.pixels, buffer.pitch, r.x, r.y};
    s.drawn.clear();
    for (int y = 0; y < picture.height;) {
        const ColumnSpan span = columns[static_cast<size_t>(y)];
        if (!rows.test(static_cast<size_t>(y)) || span.first >= span.end) {
            ++y;
            continue;
        }
        int end = y + 1;
        // Rows are grouped only while their spans are equal: if rows 10 to 12 share one span and
        // row 13 has another, they become two pieces, each scaled with its own columns.
        while (end < picture.height && rows.test(static_cast<size_t>(end)) &&
               columns[static_cast<size_t>(end)] == span)
            ++end;
        int outFirst = 0, outCount = 0;
        OutputRows(scale, y, end - y, outFirst, outCount);
        const DrawnColumns drawn = ScaleRows(scale, t, picture.rows, outFirst, outCount, target,
                                             {span.first, span.end, span.colours});
        // Scaling can end up drawing no columns at all, and then there is no rectangle to show.
        if (drawn.first < drawn.end)
            s.drawn.push_back({r.x + drawn.first, r.y + outFirst, drawn.end - drawn.first, outCount});
        y = end;
    }
    return true;
}

} // namespace mv
