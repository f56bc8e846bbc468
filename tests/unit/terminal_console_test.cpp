// The text console as a terminal shows it, and terminal keys as the program reads them.

#include "platform/console.hpp"
#include "platform/cp437.hpp"
#include "platform/keyboard.hpp"
#include "platform/picture_fit.hpp"
#include "platform/terminal/terminal_keys.hpp"
#include "platform/terminal/terminal_screen.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace mv::cp437_literals;

namespace {

// A terminal with line wrap off, as the console sets it: just enough of one to replay the output.
// Erasing fills with the colours of the moment, as terminals with background colour erase do.
struct FakeTerminal {
    // The colours are kept as the whole escape sequence last received, so they can be compared as
    // text with what TerminalColours gives.
    struct Cell {
        char32_t ch = U' ';
        std::string colours = "\x1b[0m";
    };
    // Row and column count from 1, as terminal sequences do; the column stays within the 80 cells
    // of a line.
    int height, row, column = 1;
    std::vector<std::vector<Cell>> lines; // scrolled-off lines first, then the screen
    std::string colours = "\x1b[0m";

    FakeTerminal(int h, int startRow) : height(h), row(startRow), lines(static_cast<size_t>(h)) {
        for (auto& l : lines) l.resize(80);
    }
    // Finds screen row r, from 1 to height, behind the lines scrolled off: with 42 lines and a
    // height of 40, row 1 is lines[2].
    std::vector<Cell>& Line(int r) { return lines[lines.size() - static_cast<size_t>(height) + r - 1]; }

    // Replays output on the cells and the cursor. Position, colours and lines carry over from one
    // call to the next, but a half-read sequence or character does not, so each call needs whole
    // ones.
    void Feed(const std::string& s) {
        for (size_t i = 0; i < s.size();) {
            const auto b = static_cast<uint8_t>(s[i]);
            if (b == 0x1b && s[i + 1] == '[') {
                // The sequence runs to its first byte from 0x40 to 0x7e, which names the command;
                // "\x1b[12A" leaves "12" as its parameters.
                size_t j = i + 2;
                while (!(s[j] >= 0x40 && s[j] <= 0x7e)) ++j;
                const std::string params = s.substr(i + 2, j - i - 2);
                // A count left out means 1. With several parameters atoi reads just the first,
                // which does not matter for 'm', as that case keeps the whole sequence.
                const int n = params.empty() ? 1 : std::atoi(params.c_str());
                switch (s[j]) {
                // Cursor moves stop at the edges of the screen; scrolling comes from line feeds
                // alone.
                case 'A': row = std::max(1, row - n); break;
                case 'B': row = std::min(height, row + n); break;
                case 'G': column = n; break;
                // Erases the full line wherever the cursor stands, and 'J' likewise takes the
                // cursor's whole row and all rows below it. Neither moves the cursor.
                case 'K': Line(row).assign(80, Cell{U' ', colours}); break;
                case 'J':
                    for (int r = row; r <= height; ++r) Line(r).assign(80, Cell{U' ', colours});
                    break;
                // The new sequence replaces the old one and is not merged with it, so output has
                // to set both text and background colour each time to pass the colour checks.
                case 'm': colours = s.substr(i, j - i + 1); break;
                default: ADD_FAILURE() << "unexpected sequence " << params << s[j];
                }
                i = j + 1;
            } else if (b == '\r') {
                column = 1, ++i;
            } else if (b == '\n') {
                // On the bottom row a line feed adds a line at the end, which shifts the window
                // that Line looks through down by one. The column stays, so a carriage return is
                // needed as well to reach the line's start.
                if (row == height) {
                    lines.emplace_back(80);
                } else {
                    ++row;
                }
                ++i;
            } else {
                // The lead byte of a UTF-8 character tells its length: below 0x80 one byte, below
                // 0xE0 two, below 0xF0 three, otherwise four.
                const size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
                // The mask keeps the lead byte's payload bits, 0x1F for two bytes and 0x0F for
                // three. C3 84 gives 3, then (3 << 6) | 4 = 0xC4, the letter Ä.
                char32_t c = length == 1 ? b : b & (0x7F >> length);
                for (size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
                Line(row)[static_cast<size_t>(column - 1)] = {c, colours};
                // With wrap off the cursor stays on column 80, and further characters overwrite
                // that cell until the cursor is moved.
                column = std::min(80, column + 1);
                i += length;
            }
        }
    }
    std::string Text(int r) {
        std::string out;
        for (const Cell& c : Line(r)) mv::AppendUtf8(out, c.ch);
        // On a blank line find_last_not_of gives npos, and npos + 1 is 0, so the result is empty.
        return out.substr(0, out.find_last_not_of(' ') + 1);
    }
};

// The text is trimmed at the end just as FakeTerminal::Text does it, so the two can be compared
// directly.
std::string ModelRow(const mv::Machine& m, int row) {
    std::string cp;
    for (int c = 0; c < mv::kConsoleColumns; ++c)
        cp += static_cast<char>(m.console.cells[static_cast<size_t>((row - 1) * mv::kConsoleColumns + c)].ch);
    std::string out = mv::Cp437ToUtf8(cp);
    return out.substr(0, out.find_last_not_of(' ') + 1);
}

// The terminal's lines from the console's row 1 on must read as the console's rows, in its colours,
// and its cursor must stand at the console's.
void ExpectShowsConsole(FakeTerminal& term, const mv::Machine& m, int firstLine) {
    // The rows the console has reached so far; below them the terminal keeps its own lines.
    int reached = m.console.row;
    // A cell that differs from a fresh one counts as reached even below the cursor; cell 160, for
    // example, is on row 160 / 80 + 1 = 3.
    for (int i = 0; i < mv::kConsoleColumns * mv::kConsoleRows; ++i)
        if (m.console.cells[static_cast<size_t>(i)] != mv::ConsoleCell{})
            reached = std::max(reached, i / 80 + 1);
    for (int row = 1; row <= mv::kConsoleRows && firstLine + row - 1 <= term.height; ++row) {
        const int line = firstLine + row - 1;
        // Rows scrolled off the top of the terminal have lines of 0 or less and are not checked
        // here.
        if (line < 1) continue;
        EXPECT_EQ(term.Text(line), ModelRow(m, row)) << "row " << row;
        for (int col = 1; col <= mv::kConsoleColumns; ++col) {
            const mv::ConsoleCell cell = m.console.cells[static_cast<size_t>((row - 1) * 80 + col - 1)];
            const std::string& shown = term.Line(line)[static_cast<size_t>(col - 1)].colours;
            // Every cell the console has sets its background, a blank one too, whatever its colour.
            if (cell.ch == ' ' && (cell.attr & 0x70) == 0) {
                if (row <= reached) {
                    // The text colour cannot be seen on a blank cell, so attributes 0x03 and 0x07
                    // are both right as long as the sequence ends by setting background 40.
                    EXPECT_NE(shown.find(";40m"), std::string::npos) << "row " << row << " column " << col;
                }
            } else {
                EXPECT_EQ(shown, mv::TerminalColours(cell.attr)) << "row " << row << " column " << col;
            }
        }
    }
    EXPECT_EQ(term.row, firstLine + m.console.row - 1);
    EXPECT_EQ(term.column, m.console.column);
}

// One row of the table: a terminal of the given height with its cursor on startLine, and the step
// to repeat stepCount times.
struct ScreenCase {
    const char* name;
    int height, startLine;
    std::function<void(mv::Machine&)> steps; // each step is followed by an update of the terminal
    int stepCount;
};

class TerminalScreenShows : public testing::TestWithParam<ScreenCase> {};

// The machine, the screen state and the terminal live through all steps, so each update has to
// build on what the earlier ones left. The comparison comes once, after the last step.
TEST_P(TerminalScreenShows, WhatTheConsoleHolds) {
    const ScreenCase& c = GetParam();
    mv::Machine m;
    mv::TerminalScreen screen;
    screen.height = c.height;
    FakeTerminal term(c.height, c.startLine);
    for (int i = 0; i < c.stepCount; ++i) {
        c.steps(m);
        std::string out;
        mv::UpdateTerminalScreen(screen, m.console, out);
        term.Feed(out);
    }
    const int firstLine = term.row - (m.console.row - 1);
    ExpectShowsConsole(term, m, firstLine);
}

void HelpLikePage(mv::Machine& m) {
    mv::ConsoleLineEnd(m);
    mv::ConsoleSetColours(m, 15, 7);
    // The 6 characters and 74 blanks fill the 80 columns in the title's colours. The line end
    // comes separately, after the colours are set back.
    mv::ConsolePrint(m, " Titel" + std::string(74, ' '), mv::LineEnd::No);
    mv::ConsoleSetColours(m, 7, 0);
    mv::ConsoleLineEnd(m);
    mv::ConsolePrint(m, " Zeile für ä und ß"_cp437, mv::LineEnd::Yes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TerminalScreenShows,
    testing::Values(ScreenCase{"PageBelowThePrompt", 40, 5, HelpLikePage, 1},
                    ScreenCase{"PagesScrollTheTerminal", 30, 20, HelpLikePage, 12},
                    ScreenCase{"LinesOneByOne", 30, 1,
                               [](mv::Machine& m) { mv::ConsolePrint(m, "Zeile", mv::LineEnd::Yes); }, 40},
                    ScreenCase{"ManyLinesBetweenTwoUpdates", 30, 3,
                               [](mv::Machine& m) {
                                   // These 30 lines are more than the 25 rows of the console, so
                                   // some have left it before the terminal is updated at all.
                                   for (int i = 0; i < 30; ++i)
                                       mv::ConsolePrintNumber(m, i, mv::LineEnd::Yes);
                               },
                               2},
                    ScreenCase{"ClearedScreenWithBoxes", 30, 10,
                               [](mv::Machine& m) {
                                   mv::ConsoleSetColours(m, 15, 1);
                                   mv::ConsoleClear(m);
                                   mv::ConsoleSetColours(m, 1, 7);
                                   mv::ConsoleLocate(m, 10, 18);
                                   mv::ConsolePrint(m, " Kasten ", mv::LineEnd::No);
                                   mv::ConsoleSetColours(m, 15, 1);
                                   mv::ConsoleLocate(m, 15, 16);
                                   mv::ConsolePrint(m, "Taste", mv::LineEnd::No);
                               },
                               1},
                    ScreenCase{"ChooserRedrawnAfterClear", 30, 2,
                               [](mv::Machine& m) {
                                   // The step runs three times with the same content, so the
                                   // second and third updates follow a clear and redraw over what
                                   // is already shown. The entry at i == 2, on row 7, is the
                                   // highlighted one.
                                   mv::ConsoleSetColours(m, 7, 0);
                                   mv::ConsoleClear(m);
                                   for (int i = 0; i < 4; ++i) {
                                       mv::ConsoleLocate(m, 5 + i, 2);
                                       mv::ConsoleSetColours(m, i == 2 ? 15 : 3, i == 2 ? 1 : 0);
                                       mv::ConsolePrint(m, " Eintrag ", mv::LineEnd::No);
                                   }
                               },
                               3},
                    ScreenCase{"FullBottomRowWaitsWithItsScroll", 30, 1,
                               [](mv::Machine& m) {
                                   // Fills the bottom row to its last column without a line end,
                                   // the point where a terminal and a console can disagree about
                                   // the cursor and about scrolling.
                                   mv::ConsoleLocate(m, 25, 1);
                                   mv::ConsolePrint(m, std::string(80, '\xC4'), mv::LineEnd::No);
                               },
                               1}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(TerminalScreen, ShortTerminalKeepsTheTopRowsOfAClearedScreen) {
    mv::Machine m;
    mv::TerminalScreen screen;
    screen.height = 24;
    // The terminal has one row less than the 25-row console, and its cursor starts on the last
    // line, so there is no space left below it.
    FakeTerminal term(24, 24);
    mv::ConsoleSetColours(m, 15, 1);
    mv::ConsoleClear(m);
    mv::ConsolePrint(m, "oben", mv::LineEnd::No);
    mv::ConsoleLocate(m, 15, 5);
    mv::ConsolePrint(m, "unten", mv::LineEnd::No);
    std::string out;
    mv::UpdateTerminalScreen(screen, m.console, out);
    term.Feed(out);
    // Text looks at the visible screen, so the console's row 1 must be on its first line and not
    // among the lines scrolled off.
    EXPECT_EQ(term.Text(1), "oben");
    EXPECT_EQ(term.Text(15), "    unten");
}

TEST(TerminalScreen, ASmallTerminalShowsTheConsolesTopLeft) {
    mv::Machine m;
    mv::TerminalScreen screen;
    screen.height = 10;
    screen.width = 40;
    FakeTerminal term(10, 1);
    mv::ConsoleLocate(m, 20, 5);
    mv::ConsolePrint(m, "unten", mv::LineEnd::No); // below the terminal's last line
    // The cursor goes back to row 1, so that it ends in the part of the console a terminal of 10
    // lines can show.
    mv::ConsoleLocate(m, 1, 1);
    // "oben" and 36 dots take exactly the 40 columns, so "rechts" begins at column 41.
    mv::ConsolePrint(m, "oben" + std::string(36, '.') + "rechts", mv::LineEnd::No); // beyond its last column
    std::string out;
    mv::UpdateTerminalScreen(screen, m.console, out);
    term.Feed(out);
    EXPECT_EQ(term.Text(1), "oben" + std::string(36, '.'));
    for (int line = 1; line <= 10; ++line)
        EXPECT_EQ(term.Text(line).find("unten"), std::string::npos) << line;
    // The fake terminal is 80 columns wide and would accept the rest of the line, so the output
    // itself is searched to see that it was never sent.
    EXPECT_EQ(out.find("rechts"), std::string::npos);
}

TEST(TerminalScreen, FreshLineStartsBelowEverythingShown) {
    mv::Machine m;
    mv::TerminalScreen screen;
    FakeTerminal term(40, 1);
    mv::ConsoleLocate(m, 3, 1);
    mv::ConsolePrint(m, "Setup", mv::LineEnd::No);
    // The cursor is put above the text on row 3, so a new line placed just below the cursor would
    // land on row 2 and overwrite shown text later on.
    mv::ConsoleLocate(m, 1, 1);
    std::string out;
    mv::UpdateTerminalScreen(screen, m.console, out);
    mv::StartFreshTerminalLine(screen, m.console, out);
    term.Feed(out);
    // Row 3 is the lowest one with text, so the fresh line is 3 + 1 = 4.
    EXPECT_EQ(term.row, 4);
    EXPECT_EQ(term.column, 1);
    mv::Machine fresh; // the text mode switch clears the console
    mv::ConsolePrint(fresh, "Danke", mv::LineEnd::Yes);
    // Drops what the terminal has already been fed, so that it is not replayed.
    out.clear();
    mv::UpdateTerminalScreen(screen, fresh.console, out);
    term.Feed(out);
    EXPECT_EQ(term.Text(3), "Setup");
    EXPECT_EQ(term.Text(4), "Danke");
    EXPECT_EQ(term.row, 5);
}

struct KeyCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> keys;
};

class TerminalKeys : public testing::TestWithParam<KeyCase> {};

// A lone Esc could be the start of a sequence, so the decoder holds it back. The flush says that
// no more bytes will come: a held Esc becomes a key, while an unfinished sequence such as
// "\x1b[1;" gives none.
TEST_P(TerminalKeys, ArriveAsTheProgramsKeys) {
    const KeyCase& c = GetParam();
    mv::TerminalKeyDecoder decoder;
    std::vector<std::string> keys;
    mv::DecodeTerminalBytes(decoder, c.bytes, keys);
    mv::FlushTerminalKeys(decoder, keys);
    EXPECT_EQ(keys, c.keys);
}

using mv::ExtendedKey;
namespace scan = mv::scan;

// In the Enter case "\r\n" counts as one key and the following "\n" and "\r" as one each, which
// makes three. Both 0x7f and 0x08 arrive as backspace, and the modifier in "\x1b[1;5B" is ignored.
// The string before "a" is split because a hex escape would otherwise take the letter in as
// another digit.
INSTANTIATE_TEST_SUITE_P(
    Table, TerminalKeys,
    testing::Values(
        KeyCase{"Letters", "aZ?", {"a", "Z", "?"}},
        KeyCase{"Utf8Umlauts", "\xC3\xA4\xC3\x9F", {"ä"_cp437, "ß"_cp437}},
        KeyCase{"CharacterOutsideCodePage437IsDropped",
                "\xE2\x82\xAC"
                "a",
                {"a"}},
        KeyCase{"EnterFromRawModeAndFromPipes", "\r\n\n\r", {"\r", "\r", "\r"}},
        KeyCase{"BackspaceAndTab", "\x7f\x08\t", {"\b", "\b", "\t"}}, KeyCase{"LoneEsc", "\x1b", {"\x1b"}},
        KeyCase{"TwoEscs", "\x1b\x1b", {"\x1b", "\x1b"}},
        KeyCase{"CursorKeys",
                "\x1b[A\x1b[B\x1b[C\x1b[D",
                {ExtendedKey(scan::Up), ExtendedKey(scan::Down), ExtendedKey(scan::Right),
                 ExtendedKey(scan::Left)}},
        KeyCase{"ApplicationCursorKeys",
                "\x1bOA\x1bOH\x1bOF",
                {ExtendedKey(scan::Up), ExtendedKey(scan::Home), ExtendedKey(scan::End)}},
        KeyCase{"ModifiedCursorKey", "\x1b[1;5B", {ExtendedKey(scan::Down)}},
        KeyCase{"PageAndHomeEndKeys",
                "\x1b[5~\x1b[6~\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
                {ExtendedKey(scan::PageUp), ExtendedKey(scan::PageDown), ExtendedKey(scan::Home),
                 ExtendedKey(scan::End), ExtendedKey(scan::Home), ExtendedKey(scan::End)}},
        KeyCase{"FunctionKeysXterm",
                "\x1bOP\x1bOQ\x1bOR\x1bOS",
                {ExtendedKey(scan::F1), ExtendedKey(scan::F2), ExtendedKey(scan::F3), ExtendedKey(scan::F4)}},
        KeyCase{"FunctionKeysVt", "\x1b[11~\x1b[14~", {ExtendedKey(scan::F1), ExtendedKey(scan::F4)}},
        KeyCase{"FunctionKeysLinuxConsole", "\x1b[[A\x1b[[D", {ExtendedKey(scan::F1), ExtendedKey(scan::F4)}},
        KeyCase{"UnknownSequenceIsDropped", "\x1b[200~x", {"x"}},
        KeyCase{"AltWithALetterIsNoEsc", "\x1bx", {}}, KeyCase{"UnfinishedSequenceIsDropped", "\x1b[1;", {}}),
    [](const auto& i) { return std::string(i.param.name); });

// Feeds one sequence and one character in pieces with no flush between them. Esc and "[" give no
// key yet, "6~" completes PageDown, and C3 waits for BC to become ü.
TEST(TerminalKeys, SequenceSplitAcrossReadsWaits) {
    mv::TerminalKeyDecoder decoder;
    std::vector<std::string> keys;
    mv::DecodeTerminalBytes(decoder, "\x1b", keys);
    mv::DecodeTerminalBytes(decoder, "[", keys);
    EXPECT_TRUE(keys.empty());
    mv::DecodeTerminalBytes(decoder, "6~\xC3", keys);
    mv::DecodeTerminalBytes(decoder, "\xBC", keys);
    EXPECT_EQ(keys, (std::vector<std::string>{ExtendedKey(scan::PageDown), "ü"_cp437}));
}

struct FitCase {
    int width, height;
    mv::PictureRect rect;
};

// The picture is centred, with halves rounded down: 1920x1080 takes factor 2, so x is (1920 -
// 1280) / 2 = 320 and y is 60. A whole factor is kept where little is lost, as in 700x525, which
// stays at 640x480. Where it would waste much, the scale is broken: 1366x768 uses 1.6 and gives
// 1024x768. Areas below 640x480 shrink the picture.
TEST(PictureFit, KeepsFourToThreeWithWholeFactorsWhereTheyFit) {
    const FitCase cases[] = {{640, 480, {0, 0, 640, 480}},       {1280, 960, {0, 0, 1280, 960}},
                             {1920, 1080, {320, 60, 1280, 960}}, {2560, 1440, {320, 0, 1920, 1440}},
                             {1366, 768, {171, 0, 1024, 768}},   {700, 525, {30, 22, 640, 480}},
                             {1300, 500, {330, 10, 640, 480}},   {320, 240, {0, 0, 320, 240}},
                             {1000, 2000, {0, 625, 1000, 750}}};
    for (const FitCase& c : cases)
        EXPECT_EQ(mv::FitPicture(c.width, c.height), c.rect) << c.width << "x" << c.height;
    EXPECT_EQ(mv::WindowFactor(1600, 1200), 2);
    // A picture of 1280x960 would fit here, yet 1 is expected, so the window factor is not simply
    // the largest one that fits.
    EXPECT_EQ(mv::WindowFactor(1920, 1040), 1);
    EXPECT_EQ(mv::WindowFactor(3840, 2160), 4);
}

// The frame counts towards the size: 960 + 60 = 1020 is more than 1000, so factor 2 drops to 1.
// The factor is never raised above the request and never goes below 1, even when 600x400 cannot
// hold the picture.
TEST(PictureFit, AskedFactorIsLoweredToWhatFitsTheUsableArea) {
    const struct {
        int requested, usableWidth, usableHeight, frameWidth, frameHeight, taken;
    } cases[] = {{3, 1920, 1080, 0, 0, 2},  {2, 1920, 1080, 0, 0, 2}, {2, 1920, 1053, 0, 0, 2},
                 {2, 1920, 1000, 0, 60, 1}, {8, 3840, 2160, 0, 0, 4}, {4, 3840, 2160, 4, 30, 4},
                 {3, 800, 600, 0, 0, 1},    {2, 600, 400, 0, 0, 1},   {1, 1280, 1024, 0, 0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(mv::FittingFactor(c.requested, c.usableWidth, c.usableHeight, c.frameWidth, c.frameHeight),
                  c.taken)
            << c.requested << " in " << c.usableWidth << "x" << c.usableHeight;
}

// A click maps to the pixel under it, held on the screen when it lands on the border, and a pixel
// maps back to a point that is under that same pixel, at whole factors and between them.
TEST(PictureFit, PointsOfTheWindowAndPixelsOfTheScreenMeet) {
    // At 1920x1080 the picture covers x from 320 to 1600 and y from 60 to 1020, so the point (100,
    // 1070) is held at pixel (0, 479). The right edge is already outside: x = 1600 gives 639.
    const struct {
        int width, height;
        double x, y;
        int screenX, screenY;
    } cases[] = {{640, 480, 0, 0, 0, 0},         {640, 480, 639.9, 479.9, 639, 479},
                 {1280, 960, 641, 3, 320, 1},    {1920, 1080, 100, 1070, 0, 479},
                 {1920, 1080, 1600, 60, 639, 0}, {1366, 768, 171 + 512, 384, 320, 240}};
    for (const auto& c : cases) {
        const mv::PictureRect r = mv::FitPicture(c.width, c.height);
        int sx = -1, sy = -1;
        ASSERT_TRUE(mv::AreaToScreen(r, c.x, c.y, sx, sy));
        EXPECT_EQ(sx, c.screenX) << c.width << "x" << c.height << " at " << c.x << "," << c.y;
        EXPECT_EQ(sy, c.screenY) << c.width << "x" << c.height << " at " << c.x << "," << c.y;
    }
    for (const auto& [width, height] : {std::pair{640, 480}, {1280, 960}, {1366, 768}, {1000, 2000}}) {
        const mv::PictureRect r = mv::FitPicture(width, height);
        for (const auto& [px, py] : {std::pair{0, 0}, {639, 479}, {320, 240}, {17, 401}}) {
            double x = 0, y = 0;
            // The point has to lie inside the pixel also at broken scales. At 1.6 pixel 17 covers
            // 27.2 to 28.8, and a point rounded down to 27 would map back to 16.
            mv::ScreenToArea(r, px, py, x, y);
            int sx = -1, sy = -1;
            mv::AreaToScreen(r, x, y, sx, sy);
            EXPECT_EQ(std::pair(sx, sy), std::pair(px, py)) << width << "x" << height;
        }
    }
    // An area without size has no picture to hit: the call reports false and leaves both results
    // as they were.
    int sx = 7, sy = 7;
    EXPECT_FALSE(mv::AreaToScreen(mv::FitPicture(0, 0), 1, 1, sx, sy));
    EXPECT_EQ(std::pair(sx, sy), std::pair(7, 7));
}

} // namespace
