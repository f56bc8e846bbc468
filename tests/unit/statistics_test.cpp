/*
 * Checks the statistics that a text viewer shows about its text, first as plain strings from
 * mv::StatisticsLine and then as drawn into video memory by mv::TextStatistics. Small viewer
 * states are built by helpers, and the expected percentages and averages are worked out by hand in
 * the table. The drawing tests read the strip back plane by plane: the text lives in planes 0 and
 * 1, and the picture in planes 2 and 3 must survive each redraw. The step counter in the viewer
 * state carries over from one call to the next.
 */
#include "platform/cp437.hpp"
#include "viewers/statistics.hpp"

#include "archive/font.hpp"
#include "platform/vga.hpp"
#include "step_host.hpp"
#include "support/archive_builder.hpp"
#include "support/rig.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mv::cp437_literals;

namespace {

using mv::TextViewerState;

// Builds a viewer state without a file. The width is stored in a byte, so it must not exceed 255.
TextViewerState Text(int width, const std::vector<std::string>& lines) {
    TextViewerState v;
    v.lineWidth = static_cast<uint8_t>(width);
    v.lineCount = static_cast<int16_t>(lines.size());
    // Lines are counted from 1: entry 0 stays empty, and 25 empty entries follow the last line.
    v.lines.assign(lines.size() + 26, std::string());
    for (size_t k = 0; k < lines.size(); ++k) {
        std::string line = lines[k];
        // Pads each line with blanks to the full width, and would cut a longer one. The statistics
        // thus have to leave out trailing blanks themselves.
        line.resize(static_cast<size_t>(width), ' ');
        v.lines[k + 1] = line;
    }
    v.titleText = "Titel";
    return v;
}

TextViewerState Lines(int count) {
    return Text(20, std::vector<std::string>(static_cast<size_t>(count), "x"));
}

struct LineCase {
    const char* what;
    TextViewerState text;
    int step;
    std::string expected;
};

TEST(Statistics, LinesOfEachStep) {
    // A page has 66 lines and a started page counts: 133 lines make 3. Averages skip blank lines,
    // so 10, 11 and 11 characters give 32 / 3, rounded to 11. In the blanks case the four lines
    // have 200 characters up to their last visible one, 30 of them blank, hence 15 percent. The
    // punctuation case has 24 marks among 30 characters, which is 80 percent. Umlauts are given in
    // code page 437, one byte each, so they count as single characters.
    const std::vector<LineCase> cases = {
        {"66 lines: no page count", Lines(66), 1, "Dieser Text ist 66 Zeilen lang."},
        {"67 lines: two pages", Lines(67), 1, "Dieser Text ist 67 Zeilen lang, das sind 2 Seiten."},
        {"133 lines: three pages", Lines(133), 1, "Dieser Text ist 133 Zeilen lang, das sind 3 Seiten."},
        {"1 line: no singular", Lines(1), 1, "Dieser Text ist 1 Zeilen lang."},
        {"blank lines do not lower the average",
         Text(40, {std::string(10, 'a'), "", std::string(11, 'b'), "   ", std::string(11, 'c')}), 2,
         "Eine Zeile ist im Durchschnitt 11 Zeichen lang, maximal 40."},
        {"average 1.5 rounds up", Text(9, {"a", "bb"}), 2,
         "Eine Zeile ist im Durchschnitt 2 Zeichen lang, maximal 9."},
        {"trailing blanks are not counted, leading ones are",
         Text(60, {" " + std::string(20, 'a') + std::string(10, ' ') + std::string(19, 'b') + "   ",
                   std::string(50, 'c'), std::string(50, 'd') + std::string(5, ' '),
                   std::string(30, 'e') + std::string(19, ' ') + "f"}),
         3, "Der Text enthält 30 Leerzeichen, das sind 15 Prozent."_cp437},
        {"12.5 percent rounds up", Text(10, {"abc defg"}), 3,
         "Der Text enthält 1 Leerzeichen, das sind 13 Prozent."_cp437},
        {"umlauts with sharp s", Text(10, {"äxöß"_cp437, "üß"_cp437}), 4,
         "Es gibt 5 Umlaute, davon 2 mal das ß."_cp437},
        {"umlauts without sharp s", Text(10, {"äöüÄÖ"_cp437}), 4,
         "Es gibt 5 Umlaute, jedoch kein einziges ß."_cp437},
        {"no umlauts", Text(10, {"aou AOU"}), 4, "Es sind keine deutschen Umlaute vorhanden."},
        {"capital umlauts are umlauts", Text(12, {"ÄÖÜab1,.cd"_cp437}), 4,
         "Es gibt 3 Umlaute, jedoch kein einziges ß."_cp437},
        {"capital umlauts are no capitals", Text(12, {"ÄÖÜab1,.cd"_cp437}), 5,
         "Außerdem 10% Zahlen, 0% Großbuchstaben und 20% Satzzeichen."_cp437},
        {"the double quote is punctuation", Text(8, {"Ab\"9"}), 5,
         "Außerdem 25% Zahlen, 25% Großbuchstaben und 25% Satzzeichen."_cp437},
        {"every punctuation mark counts",
         Text(30, {",;.:-!%&/()[]{}=?+*#'<>\""
                   "abcdef"}),
         5, "Außerdem 0% Zahlen, 0% Großbuchstaben und 80% Satzzeichen."_cp437},
        {"step 6 is the title", Lines(3), 6, "Titel"},
    };
    for (const LineCase& c : cases) EXPECT_EQ(mv::StatisticsLine(c.text, c.step), c.expected) << c.what;
}

TEST(Statistics, TextWithoutCharactersShowsZeros) {
    // Lines exist but hold only blanks, so the number of characters, which the averages and
    // percentages are based on, is zero. They must come out as 0.
    const TextViewerState v = Text(20, {"", "    ", ""});
    EXPECT_EQ(mv::StatisticsLine(v, 2), "Eine Zeile ist im Durchschnitt 0 Zeichen lang, maximal 20.");
    EXPECT_EQ(mv::StatisticsLine(v, 3), "Der Text enthält 0 Leerzeichen, das sind 0 Prozent."_cp437);
    EXPECT_EQ(mv::StatisticsLine(v, 5), "Außerdem 0% Zahlen, 0% Großbuchstaben und 0% Satzzeichen."_cp437);
    // Here even the line count is zero.
    const TextViewerState none = Text(20, {});
    EXPECT_EQ(mv::StatisticsLine(none, 1), "Dieser Text ist 0 Zeilen lang.");
    EXPECT_EQ(mv::StatisticsLine(none, 2), "Eine Zeile ist im Durchschnitt 0 Zeichen lang, maximal 20.");
}

// The message strip as planes 0 and 1 hold it, and whether planes 2 and 3 kept the band picture.
struct Strip {
    std::string text0, text1;
    bool bandKept = true;
};

Strip ReadStrip(const mv::Program& p) {
    Strip s{mvtest::PlaneText(p, 0, 456, 0, 80), mvtest::PlaneText(p, 1, 456, 0, 80), true};
    // The strip is 16 pixel rows high and 80 bytes wide. The picture was filled in colour 12,
    // which is bits 2 and 3, so an untouched byte in those planes is 0xFF.
    for (int row = 456; row <= 471; ++row)
        for (int col = 0; col < 80; ++col)
            for (size_t plane = 2; plane < 4; ++plane)
                if (p.m.vga.planes[plane][static_cast<size_t>(80 * row + col)] != 0xFF) s.bandKept = false;
    return s;
}

std::string Centred(const std::string& line) {
    std::string row(80, ' ');
    // Integer division puts the odd column on the left side: "Ein Titel" has 9 characters and
    // starts at 40 - 4 = 36. The line must not be longer than 80.
    row.replace(static_cast<size_t>(40 - static_cast<int>(line.size()) / 2), line.size(), line);
    return row;
}

TEST(Statistics, PressesCycleThroughTheStripAndBackToTheTitle) {
    mvtest::Rig rig;
    rig.Load(mvtest::StandardArchive().Build());
    mv::Program& p = rig.p;
    // The order of the masks matters: all four planes are open for the picture, then only 0 and 1
    // for text, as TextStatistics expects to find and must leave them.
    mv::SetPlaneMask(p.m, 15);
    mv::FillBox(p.m, 0, 448, 639, 479, 12); // band picture in planes 2 and 3
    mv::SetPlaneMask(p.m, 3);
    // Old text in the strip, which has to be gone after the first press, since the whole row is
    // compared.
    mv::DrawText(p, 30, 456, "alter Text im Streifen");
    TextViewerState v = Text(30, {"Zeile eins", "Zeile zwei"});
    v.titleText = "Ein Titel";
    std::vector<std::string> shown;
    for (int press = 1; press <= 7; ++press) {
        mv::TextStatistics(p, v);
        // The sixth press shows the title and sets the counter back to 0, so the seventh shows the
        // first line again.
        EXPECT_EQ(v.statisticsStep, press % 6) << press;
        EXPECT_EQ(p.m.vga.planeMask, 3);
        const Strip s = ReadStrip(p);
        // Text is drawn into both planes alike, so a difference would mean that one of them was
        // not cleared or not written.
        EXPECT_EQ(s.text0, s.text1);
        EXPECT_TRUE(s.bandKept) << press;
        shown.push_back(s.text0);
    }
    EXPECT_EQ(shown[0], Centred("Dieser Text ist 2 Zeilen lang."));
    EXPECT_EQ(shown[1], Centred("Eine Zeile ist im Durchschnitt 10 Zeichen lang, maximal 30."));
    EXPECT_EQ(shown[5], Centred("Ein Titel"));
    EXPECT_EQ(shown[6], shown[0]);
}

TEST(Statistics, LongLineIsCutToTheStrip) {
    mvtest::Rig rig;
    rig.Load(mvtest::StandardArchive().Build());
    mv::Program& p = rig.p;
    TextViewerState v = Text(200, {std::string(150, 'a')});
    const std::string full = mv::StatisticsLine(v, 2);
    ASSERT_EQ(full, "Eine Zeile ist im Durchschnitt 150 Zeichen lang, maximal 200.");
    // The call advances the counter before drawing, so 1 here makes it show step 2.
    v.statisticsStep = 1;
    mv::TextStatistics(p, v);
    // The line has 61 characters and the strip takes 60, so the full stop is lost. The remaining
    // text is centred with 10 blanks on either side.
    EXPECT_EQ(mvtest::PlaneText(p, 0, 456, 0, 80),
              std::string(10, ' ') + full.substr(0, 60) + std::string(10, ' '));
}

} // namespace
