#pragma once
// The text console drawn into a terminal: the 25 console rows occupy the terminal lines from the one
// the program started on downwards (moving down with the terminal's own scrolling), and only what
// changed is redrawn, with ANSI colours and relative cursor addressing.

#include "platform/machine.hpp"
#include "platform/terminal/terminal_charset.hpp"

#include <array>
#include <string>

namespace mv {

struct TerminalScreen {
    // What the terminal shows of the console rows; unclaimed lines count as blank.
    std::array<ConsoleCell, kConsoleColumns * kConsoleRows> shown{};
    int claimed = 1;    // console rows that have a terminal line (row 1 is the line the cursor was on)
    int cursorRow = 1;  // the console row the terminal cursor is on
    int height = 25;    // lines of the terminal, to know which rows are still on screen
    int width = 80;     // columns of the terminal; a smaller terminal shows the rows' left part
    int attribute = -1; // the colours the terminal writes with; -1 its own, unknown
    const TerminalCharset* charset = nullptr; // nullptr: UTF-8
    // The colour registers, when the terminal takes 24-bit colours; the 16 ANSI colours otherwise.
    const std::array<Rgb, 16>* trueColours = nullptr;
    bool firstLinePainted = false; // row 1, the line the program started on, was erased in black
    bool cut = false;              // a cell that is not blank lies outside a small terminal
};

// Appends what brings the terminal from what it shows to the console; the cursor ends at the console's.
// On a terminal smaller than 80 x 25 only the rows and columns that fit are drawn, from the top left.
void UpdateTerminalScreen(TerminalScreen& t, const Console& console, std::string& out);
// The colours changed under the cells shown: every line the console has is drawn again.
void ForgetColours(TerminalScreen& t);
// Leaves the terminal cursor at the start of a free line below everything shown, colours reset, and
// makes that line row 1 of a fresh console (after a mode switch, and at the end of the run).
void StartFreshTerminalLine(TerminalScreen& t, const Console& console, std::string& out);

// The code page 437 character as the terminal shows it (UTF-8 without a charset).
void AppendTerminalCharacter(std::string& out, uint8_t ch, const TerminalCharset* charset = nullptr);
// "ESC [ ... m" for a console attribute, the background always set, so that the console reads the
// same on a light terminal: the 16 ANSI colours, or 24-bit colours from the registers when given.
std::string TerminalColours(int attribute, const std::array<Rgb, 16>* trueColours = nullptr);
// Whether the console holds a cell that is not blank where a terminal of width x height cannot show it.
bool ConsoleCutBy(const Console& console, int width, int height);

} // namespace mv
