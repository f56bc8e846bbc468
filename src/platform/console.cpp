/*
 * Keeps a grid of coloured character cells with a cursor counted from 1 and, beside it, a running
 * transcript of the same output as plain text. Printed characters go through PutCharacter, which
 * stores the cell, logs the byte and moves the cursor. In the last cell of the screen that move is
 * put off as wrapPending, so a full bottom row scrolls only when more output comes.
 */
#include "platform/console.hpp"

#include "platform/cp437.hpp"

#include <algorithm>
#include <string>

namespace mv {

namespace {

// Foreground in bits 0 to 3, background in bits 4 to 6: colour 7 on 1 gives 0x17.
uint8_t Attribute(const Console& c) {
    return static_cast<uint8_t>((c.foreground & 15) | ((c.background & 7) << 4));
}

void Emit(Console& c, char ch) {
    c.transcript += ch;
    c.transcriptAtLineStart = ch == '\n';
}

void Emit(Console& c, size_t count, char ch) {
    if (count == 0) return;
    c.transcript.append(count, ch);
    c.transcriptAtLineStart = ch == '\n';
}

void Scroll(Console& c) {
    std::copy(c.cells.begin() + kConsoleColumns, c.cells.end(), c.cells.begin());
    std::fill(c.cells.end() - kConsoleColumns, c.cells.end(), ConsoleCell{' ', Attribute(c)});
}

// To column 1 of the next row, scrolling at the bottom.
void NextRow(Console& c) {
    Emit(c, '\n');
    c.column = 1;
    if (c.row < kConsoleRows)
        ++c.row;
    else
        Scroll(c);
}

void ResolvePendingWrap(Console& c) {
    if (c.wrapPending) {
        c.wrapPending = false;
        NextRow(c);
    }
}

void PutCharacter(Console& c, uint8_t ch) {
    ResolvePendingWrap(c);
    c.cells[static_cast<size_t>((c.row - 1) * kConsoleColumns + (c.column - 1))] = {ch, Attribute(c)};
    Emit(c, static_cast<char>(ch));
    if (c.column < kConsoleColumns) {
        ++c.column;
    } else if (c.row < kConsoleRows) {
        NextRow(c);
    } else {
        c.wrapPending = true;
    }
}

} // namespace

void ConsoleSetColours(Machine& m, int foreground, int background) {
    m.console.foreground = static_cast<uint8_t>(foreground & 15);
    m.console.background = static_cast<uint8_t>(background & 7);
}

void ConsoleLocate(Machine& m, int row, int column) {
    Console& c = m.console;
    row = std::clamp(row, 1, kConsoleRows);
    column = std::clamp(column, 1, kConsoleColumns);
    // The cursor gets a new place, so a wrap still owed from the last cell must not move it later.
    c.wrapPending = false;
    // The transcript cannot go back, so a move forward becomes line feeds and blanks, and a move
    // back starts a new line. From row 3 to row 5, column 4, it gets two line feeds and three
    // blanks.
    if (row > c.row) {
        Emit(c, static_cast<size_t>(row - c.row), '\n');
        Emit(c, static_cast<size_t>(column - 1), ' ');
    } else if (row == c.row && column >= c.column) {
        Emit(c, static_cast<size_t>(column - c.column), ' ');
    } else {
        Emit(c, '\n');
        Emit(c, static_cast<size_t>(column - 1), ' ');
    }
    c.row = row;
    c.column = column;
}

void ConsolePrint(Machine& m, std::string_view text, LineEnd lineEnd) {
    Console& c = m.console;
    if (!text.empty()) {
        ResolvePendingWrap(c);
        const int rest = kConsoleColumns - c.column + 1;
        // A text too long for the rest of the row but not for a whole one starts on the next row.
        // At column 71 ten columns are left, so 11 characters move down, while 81 start here and
        // wrap.
        if (static_cast<int>(text.size()) > rest && static_cast<int>(text.size()) <= kConsoleColumns)
            NextRow(c);
        for (char ch : text) PutCharacter(c, static_cast<uint8_t>(ch));
    }
    if (lineEnd == LineEnd::Yes) ConsoleLineEnd(m);
    ++c.generation;
}

void ConsoleLineEnd(Machine& m) {
    ResolvePendingWrap(m.console);
    NextRow(m.console);
    ++m.console.generation;
}

void ConsolePrintNumber(Machine& m, long value, LineEnd lineEnd) {
    const std::string digits = value < 0 ? "-" + std::to_string(-value) : " " + std::to_string(value);
    ConsolePrint(m, digits + " ", lineEnd);
}

void ConsoleClear(Machine& m) {
    Console& c = m.console;
    c.cells.fill(ConsoleCell{' ', Attribute(c)});
    // The transcript keeps its earlier text; only an unfinished line is ended.
    if (!c.transcriptAtLineStart) Emit(c, '\n');
    c.row = c.column = 1;
    c.wrapPending = false;
    ++c.generation;
}

std::string ConsoleRowsUtf8(const Console& console) {
    std::string out;
    for (int r = 0; r < kConsoleRows; ++r) {
        std::string row;
        for (int col = 0; col < kConsoleColumns; ++col)
            row += static_cast<char>(console.cells[static_cast<size_t>(r * kConsoleColumns + col)].ch);
        // In a blank row the search gives npos, and npos + 1 is 0, so the whole row is erased.
        row.erase(row.find_last_not_of(' ') + 1);
        out += Cp437ToUtf8(row);
        out += '\n';
    }
    return out;
}

} // namespace mv
