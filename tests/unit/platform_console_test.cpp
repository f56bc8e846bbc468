/*
 * Prints to a text console of 25 rows and 80 columns and checks the cursor, the cells and the
 * transcript. A table of cases covers where the cursor ends after one print; the tests after it
 * look at the cells, because a scroll held back at the bottom, number spacing and colours show up
 * there. Rows and columns count from 1, while the cells are stored from index 0.
 */
#include "platform/console.hpp"

#include <gtest/gtest.h>

namespace {

std::string Row(const mv::Machine& m, int row) {
    std::string s;
    for (int c = 0; c < mv::kConsoleColumns; ++c)
        s += static_cast<char>(m.console.cells[static_cast<size_t>((row - 1) * mv::kConsoleColumns + c)].ch);
    // Trailing blanks are cut. In a blank row the search gives npos, and npos + 1 wraps to 0,
    // which yields an empty string.
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

struct PrintCase {
    const char* name;
    int startRow, startColumn;
    std::string text;
    mv::LineEnd lineEnd;
    int row, column; // cursor afterwards
};

class ConsolePrintRules : public testing::TestWithParam<PrintCase> {};

TEST_P(ConsolePrintRules, CursorEndsWhereTheConsoleWouldLeaveIt) {
    const PrintCase& c = GetParam();
    mv::Machine m;
    mv::ConsoleLocate(m, c.startRow, c.startColumn);
    mv::ConsolePrint(m, c.text, c.lineEnd);
    EXPECT_EQ(m.console.row, c.row);
    EXPECT_EQ(m.console.column, c.column);
}

// A string longer than the rest of the row moves down whole, unless it is longer than a full row.
// From column 79, "abc" does not fit in two cells and starts on row 4, while 81 characters put two
// on row 3 and 79 on row 4, ending at column 80.
INSTANTIATE_TEST_SUITE_P(
    Table, ConsolePrintRules,
    testing::Values(
        PrintCase{"FitsTheRest", 1, 1, "abc", mv::LineEnd::No, 1, 4},
        PrintCase{"TooLongForTheRestStartsOnTheNextRow", 3, 79, "abc", mv::LineEnd::No, 4, 4},
        PrintCase{"LongerThanARowWrapsAtTheCursor", 3, 79, std::string(81, 'x'), mv::LineEnd::No, 4, 80},
        PrintCase{"ColumnEightyMovesToTheNextRow", 2, 1, std::string(80, '-'), mv::LineEnd::No, 3, 1},
        PrintCase{"LineEndAfterAFullRowLeavesAnEmptyRow", 2, 1, std::string(80, '-'), mv::LineEnd::Yes, 4, 1},
        PrintCase{"BottomRowWaitsWithItsMove", 25, 1, std::string(80, '-'), mv::LineEnd::No, 25, 80},
        PrintCase{"LineEndAtTheBottomScrolls", 25, 5, "ab", mv::LineEnd::Yes, 25, 1}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Console, StringTooLongForTheRestOfTheRowStartsInColumnOne) {
    mv::Machine m;
    mv::ConsoleLocate(m, 1, 78);
    mv::ConsolePrint(m, "Hallo", mv::LineEnd::No);
    EXPECT_EQ(Row(m, 1), "");
    EXPECT_EQ(Row(m, 2), "Hallo");
}

TEST(Console, ScrollAtTheBottomWaitsForTheNextOutput) {
    mv::Machine m;
    mv::ConsoleLocate(m, 24, 1);
    mv::ConsolePrint(m, "oben", mv::LineEnd::No);
    mv::ConsoleLocate(m, 25, 1);
    mv::ConsolePrint(m, std::string(80, '='), mv::LineEnd::No);
    // The bar filled row 25, but nothing has moved yet; only the next print scrolls both rows up
    // by one.
    EXPECT_EQ(Row(m, 24), "oben");
    EXPECT_EQ(Row(m, 25), std::string(80, '='));
    mv::ConsolePrint(m, "x", mv::LineEnd::No);
    EXPECT_EQ(Row(m, 23), "oben");
    EXPECT_EQ(Row(m, 24), std::string(80, '='));
    EXPECT_EQ(Row(m, 25), "x");
}

TEST(Console, FullWidthBarFollowedByALineEnd) {
    mv::Machine m;
    mv::ConsolePrint(m, std::string(80, '#'), mv::LineEnd::Yes);
    mv::ConsolePrint(m, "weiter", mv::LineEnd::No);
    EXPECT_EQ(Row(m, 1), std::string(80, '#'));
    // The full row already moved the cursor to row 2, and the line end moves it on to row 3. The
    // transcript records both moves as newlines.
    EXPECT_EQ(Row(m, 2), "");
    EXPECT_EQ(Row(m, 3), "weiter");
    EXPECT_EQ(m.console.transcript, std::string(80, '#') + "\n\nweiter");
}

TEST(Console, NumbersHaveABlankBeforeAndAfter) {
    mv::Machine m;
    mv::ConsolePrint(m, "uns", mv::LineEnd::No);
    mv::ConsolePrintNumber(m, 45);
    mv::ConsolePrint(m, "Minuten", mv::LineEnd::No);
    mv::ConsolePrintNumber(m, 0);
    mv::ConsolePrintNumber(m, -3);
    // A minus sign takes the place of the leading blank, so only the blank after 0 separates it
    // from -3. The blank after -3 is cut by Row.
    EXPECT_EQ(Row(m, 1), "uns 45 Minuten 0 -3");
}

TEST(Console, ClearUsesTheCurrentBackgroundAndHomesTheCursor) {
    mv::Machine m;
    mv::ConsoleLocate(m, 10, 10);
    mv::ConsoleSetColours(m, 15, 1);
    mv::ConsoleClear(m);
    EXPECT_EQ(m.console.row, 1);
    EXPECT_EQ(m.console.column, 1);
    // The attribute is background * 16 + foreground: 15 on 1 is 0x1F, and 12 on 6 is 0x6C.
    for (const mv::ConsoleCell& cell : m.console.cells) ASSERT_EQ(cell.attr, 0x1F);
    mv::ConsoleSetColours(m, 12, 6);
    mv::ConsolePrint(m, "a", mv::LineEnd::No);
    EXPECT_EQ(m.console.cells[0].attr, 0x6C);
}

} // namespace
