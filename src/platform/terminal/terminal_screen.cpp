#include "platform/terminal/terminal_screen.hpp"

#include "platform/colour.hpp"
#include "platform/cp437.hpp"

#include <algorithm>

namespace mv {

namespace {

// ANSI colour numbers of the console's colours 0-7 (black, blue, green, cyan, red, magenta, brown, grey).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr ConsoleCell kBlank{' ', 0x07};
// A cell whose look on the terminal is not known; no console cell has this attribute.
constexpr ConsoleCell kUnknown{0, 0xFF};

bool IsBlankCharacter(uint8_t ch) {
    return ch == ' ' || ch == 0;
}

// Cells that look the same: the same background and either the same character and colour or both empty.
bool LooksSame(ConsoleCell a, ConsoleCell b) {
    if (a == kUnknown || b == kUnknown) return false;
    if ((a.attr & 0x70) != (b.attr & 0x70)) return false;
    if (IsBlankCharacter(a.ch) && IsBlankCharacter(b.ch)) return true;
    return a.ch == b.ch && (a.attr & 0x0F) == (b.attr & 0x0F);
}

bool IsBlank(ConsoleCell c) {
    return LooksSame(c, kBlank);
}

const ConsoleCell& At(const std::array<ConsoleCell, kConsoleColumns * kConsoleRows>& cells, int row,
                      int col) {
    return cells[static_cast<size_t>((row - 1) * kConsoleColumns + (col - 1))];
}

bool RowsLookSame(const Console& c, int modelRow, const TerminalScreen& t, int shownRow) {
    for (int col = 1; col <= kConsoleColumns; ++col) {
        const ConsoleCell shown = shownRow <= kConsoleRows ? At(t.shown, shownRow, col) : kBlank;
        if (!LooksSame(At(c.cells, modelRow, col), shown)) return false;
    }
    return true;
}

void SetAttribute(TerminalScreen& t, int attribute, std::string& out) {
    if (t.attribute == attribute) return;
    out += TerminalColours(attribute, t.trueColours);
    t.attribute = attribute;
}

int Rows(const TerminalScreen& t) {
    return std::clamp(t.height, 1, kConsoleRows);
}

int Columns(const TerminalScreen& t) {
    return std::clamp(t.width, 1, kConsoleColumns);
}

bool Reachable(const TerminalScreen& t, int row) {
    if (t.height < kConsoleRows && row > Rows(t)) return false;
    return row > t.claimed || t.claimed - row < t.height;
}

void MoveToClaimedRow(TerminalScreen& t, int row, std::string& out) {
    if (row < t.cursorRow) out += "\x1b[" + std::to_string(t.cursorRow - row) + "A";
    if (row > t.cursorRow) out += "\x1b[" + std::to_string(row - t.cursorRow) + "B";
    t.cursorRow = row;
}

// A fresh, erased line below the last claimed one; the terminal scrolls when it is at its bottom.
void ClaimLine(TerminalScreen& t, std::string& out) {
    MoveToClaimedRow(t, t.claimed, out);
    SetAttribute(t, 0x07, out);
    out += "\r\n\x1b[2K";
    ++t.claimed;
    t.cursorRow = t.claimed;
}

void MoveTo(TerminalScreen& t, int row, int column, std::string& out) {
    while (t.claimed < row) ClaimLine(t, out);
    MoveToClaimedRow(t, row, out);
    out += "\x1b[" + std::to_string(column) + "G";
}

// The console scrolled up by k rows: the terminal's lines scroll with it.
void ScrollRegion(TerminalScreen& t, int k, std::string& out) {
    MoveTo(t, kConsoleRows, 1, out);
    SetAttribute(t, 0x07, out);
    for (int i = 0; i < k; ++i) out += "\r\n\x1b[2K";
    std::copy(t.shown.begin() + k * kConsoleColumns, t.shown.end(), t.shown.begin());
    std::fill(t.shown.end() - k * kConsoleColumns, t.shown.end(), kBlank);
}

// The scroll that leaves the fewest rows to redraw, counting each scrolled line as one.
int BestScroll(const TerminalScreen& t, const Console& c) {
    int best = 0, bestCost = 0;
    for (int row = 1; row <= kConsoleRows; ++row) bestCost += RowsLookSame(c, row, t, row) ? 0 : 1;
    for (int k = 1; k < kConsoleRows && k < bestCost; ++k) {
        int cost = k;
        for (int row = 1; row <= kConsoleRows && cost < bestCost; ++row)
            cost += RowsLookSame(c, row, t, row + k) ? 0 : 1;
        if (cost < bestCost) best = k, bestCost = cost;
    }
    return best;
}

// A row with a stand-in of more than one character no longer lines up with the console's columns.
bool HasWideGlyph(const TerminalScreen& t,
                  const std::array<ConsoleCell, kConsoleColumns * kConsoleRows>& cells, int row) {
    if (t.charset == nullptr || t.charset->unicode) return false;
    for (int col = 1; col <= kConsoleColumns; ++col)
        if (t.charset->glyphs[At(cells, row, col).ch].size() != 1) return true;
    return false;
}

bool OnlyBlanks(const Console& c, int row) {
    for (int col = 1; col <= kConsoleColumns; ++col)
        if (!IsBlankCharacter(At(c.cells, row, col).ch)) return false;
    return true;
}

int LastUsedRow(const TerminalScreen& t) {
    for (int row = kConsoleRows; row >= 1; --row)
        for (int col = 1; col <= kConsoleColumns; ++col)
            if (!IsBlank(At(t.shown, row, col))) return row;
    return 0;
}

// Writes the cells of one row from the first to the last that the terminal shows otherwise.
void UpdateRow(TerminalScreen& t, const Console& c, int row, std::string& out) {
    int first = 0, last = 0;
    for (int col = 1; col <= Columns(t); ++col)
        if (!LooksSame(At(c.cells, row, col), At(t.shown, row, col))) {
            if (first == 0) first = col;
            last = col;
        }
    if (first == 0 || !Reachable(t, row)) return;
    // Such a row is written whole, from its first column, over an erased line.
    const bool wide = HasWideGlyph(t, c.cells, row) || HasWideGlyph(t, t.shown, row);
    if (wide) first = 1, last = Columns(t);
    // On a terminal shorter than the console, empty rows at the bottom (of a cleared blue screen,
    // say) are not worth pushing the top rows off the screen for.
    if (row > t.claimed && row > t.height && row != c.row && OnlyBlanks(c, row)) return;
    MoveTo(t, row, first, out);
    if (wide) {
        SetAttribute(t, 0x07, out);
        out += "\x1b[2K";
    }
    for (int col = first; col <= last; ++col) {
        const ConsoleCell cell = At(c.cells, row, col);
        SetAttribute(t, cell.attr & 0x7F, out);
        AppendTerminalCharacter(out, cell.ch, t.charset);
        t.shown[static_cast<size_t>((row - 1) * kConsoleColumns + (col - 1))] = cell;
    }
}

} // namespace

std::string TerminalColours(int attribute, const std::array<Rgb, 16>* trueColours) {
    const int fg = attribute & 15, bg = (attribute >> 4) & 7;
    if (trueColours != nullptr) {
        const auto rgb = [&](int index) {
            const Rgb c = (*trueColours)[static_cast<size_t>(index)];
            return std::to_string(Scale6To8(c.r)) + ";" + std::to_string(Scale6To8(c.g)) + ";" +
                   std::to_string(Scale6To8(c.b));
        };
        return "\x1b[0;38;2;" + rgb(fg) + ";48;2;" + rgb(bg) + "m";
    }
    return "\x1b[0;" + std::to_string(fg < 8 ? 30 + kAnsiColour[fg] : 90 + kAnsiColour[fg - 8]) + ";" +
           std::to_string(40 + kAnsiColour[bg]) + "m";
}

bool ConsoleCutBy(const Console& c, int width, int height) {
    for (int row = 1; row <= kConsoleRows; ++row)
        for (int col = 1; col <= kConsoleColumns; ++col)
            if ((row > height || col > width) && !IsBlankCharacter(At(c.cells, row, col).ch)) return true;
    return false;
}

void AppendTerminalCharacter(std::string& out, uint8_t ch, const TerminalCharset* charset) {
    if (charset != nullptr)
        out += charset->glyphs[ch];
    else
        AppendUtf8(out, ch == 0 ? U' ' : kCp437ToUnicode[ch]);
}

void UpdateTerminalScreen(TerminalScreen& t, const Console& c, std::string& out) {
    if (!t.firstLinePainted) {
        // The other lines are painted as they are claimed; the first was the terminal's.
        SetAttribute(t, 0x07, out);
        out += "\r\x1b[2K";
        t.firstLinePainted = true;
        t.cursorRow = 1;
    }
    // Scrolling the terminal would move the rows that fit a small terminal off it.
    if (const int k = t.height >= kConsoleRows ? BestScroll(t, c) : 0; k > 0) ScrollRegion(t, k, out);
    for (int row = 1; row <= kConsoleRows; ++row) UpdateRow(t, c, row, out);
    const int row = c.wrapPending ? kConsoleRows : c.row;
    const int column = c.wrapPending ? kConsoleColumns : c.column;
    if (Reachable(t, row)) MoveTo(t, row, std::min(column, Columns(t)), out);
}

void ForgetColours(TerminalScreen& t) {
    const int claimed = std::min(t.claimed, kConsoleRows);
    std::fill(t.shown.begin(), t.shown.begin() + claimed * kConsoleColumns, kUnknown);
    t.attribute = -1;
}

void StartFreshTerminalLine(TerminalScreen& t, const Console& c, std::string& out) {
    const int cursorLine = c.row + (c.column > 1 || c.wrapPending ? 1 : 0);
    int line = std::max(cursorLine, LastUsedRow(t) + 1);
    if (t.height < kConsoleRows) line = std::min(line, Rows(t) + 1);
    SetAttribute(t, 0x07, out);
    if (line > kConsoleRows) {
        MoveTo(t, kConsoleRows, 1, out);
        for (int i = kConsoleRows; i < line; ++i) out += "\r\n\x1b[2K";
        t.claimed = t.cursorRow = 1;
    } else {
        MoveTo(t, line, 1, out);
        t.claimed -= line - 1;
        t.cursorRow = 1;
    }
    // Below the console's last line the terminal has its own colours again.
    out += "\r\x1b[0m\x1b[J";
    t.attribute = -1;
    t.firstLinePainted = false;
    t.shown.fill(kBlank);
}

} // namespace mv
