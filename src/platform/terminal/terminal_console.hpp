#pragma once
// The text console in the terminal the program was started from: the console drawn with colours
// and cursor addressing, every cell's background set so that it reads the same on any palette,
// 24-bit colours from the registers where the terminal takes them, else the 16 ANSI colours with
// palette register 0 shown as the terminal's colour 0 where the terminal can set it, and the terminal put
// back as it was on every way out. When standard output is not a terminal the console is written as plain
// text instead, and keys come from standard input as they are.

#include "platform/machine.hpp"
#include "platform/terminal/terminal_keys.hpp"
#include "platform/terminal/terminal_screen.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace mv {

struct TerminalConsole {
    bool transcriptOnly = false;    // set before opening: the console is shown elsewhere, so its text
                                    // goes to standard output as plain lines and no key is read here
    bool drawScreen = false;        // standard output is a terminal
    bool rawKeys = false;           // standard input is that terminal, in raw mode
    bool inputOpen = true;          // false once standard input has ended
    std::deque<std::string> queued; // keys from a pipe that wait for room in the keyboard buffer
    TerminalCharset charset;        // the locale's
    TerminalScreen screen;
    TerminalKeyDecoder keys;
    double pendingSince_s = 0; // when an unfinished key sequence started
    size_t transcriptShown = 0;
    uint64_t shownGeneration = ~uint64_t{0};
    Rgb shownBackground{};
    bool backgroundSettable = false;
    std::string originalBackground; // the terminal's answer to the query of its colour 0, "rgb:..."
    bool trueColour = false;        // COLORTERM says the terminal takes 24-bit colours
    std::array<Rgb, 16> shownColours = kDefaultColours;
    bool warnedSmall = false;
    bool open = false;
};

// Takes over the terminal (raw mode, no line wrap) and installs the handlers that give it back.
void OpenTerminalConsole(TerminalConsole& t);
// Shows the console model when it changed, including palette register 0.
void ShowConsole(TerminalConsole& t, const Machine& m);
// Moves typed keys into the keyboard buffer; waits up to wait_ms for the first byte.
void ReadTerminalKeys(TerminalConsole& t, Machine& m, int wait_ms);
// True once standard input has ended and every key it gave was handed on.
bool TerminalInputEnded(const TerminalConsole& t);
// Keys typed into the terminal while the window has the input are dropped.
void DropTerminalInput(TerminalConsole& t);
// The console switched between text and graphics: the terminal colours go back to the terminal's,
// and text after a return to text mode starts on a fresh line below what is shown.
void TerminalModeChanged(TerminalConsole& t, const Machine& m);
// Gives the terminal back as it was, the cursor on a free line below the output.
void CloseTerminalConsole(TerminalConsole& t, const Machine& m);

// Seconds on a monotonic clock.
double MonotonicSeconds();

} // namespace mv
