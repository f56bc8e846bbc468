/*
 * Opens the text viewer on a small test archive, feeds it a prepared list of keys and clicks, and
 * compares planes, retrace counts and written files with what is expected. Open hands the inputs
 * to the step host and runs the viewer; at each wait for input the host calls onWait, where
 * Observe normally records the screen. Record 0 is therefore the page before the first input, and
 * record i the page after input i. Lists for a viewer that does open end with a closing input, so
 * that it returns by itself. Tests over several cases build a new rig for each, because planes,
 * layer and palette outlive a run.
 */
#include "viewers/text_viewer.hpp"

#include "archive/palette.hpp"
#include "platform/keyboard.hpp"
#include "platform/vga.hpp"
#include "step_host.hpp"
#include "support/archive_builder.hpp"
#include "support/rig.hpp"
#include "viewer_rig.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using mv::ExtendedKey;
using mvtest::Input;
namespace scan = mv::scan;

// Positions in the entries list of Archive(), where 0 is the heading "Katalog". Inserting or
// reordering an entry there means renumbering these.
constexpr int16_t kHundred = 1, kShort = 2, kWidth60 = 3, kWidth61 = 4, kWidth100 = 5, kNoData = 6, kLong = 7;

std::string Archive() {
    mvtest::ArchiveBuilder b = mvtest::StandardArchive();
    // The first number given to TextBlockBytes is the line width, and it decides where the text
    // stands: width 40 starts at byte column (80 - 40) / 2 = 20, width 30 at 25. The column values
    // used by the tests depend on it.
    b.entries = {
        {0, "Katalog", "", {}, "", ""},
        {1, "Hundert Zeilen", "HUNDERT.TXT", {}, mvtest::TextBlockBytes(40, mvtest::NumberedLines(100)), ""},
        {1, "Kurz", "KURZ.TXT", {}, mvtest::TextBlockBytes(30, mvtest::NumberedLines(10)), ""},
        {1, "Sechzig", "B60.TXT", {}, mvtest::TextBlockBytes(60, {std::string(60, 'X')}), ""},
        {1, "Einundsechzig", "B61.TXT", {}, mvtest::TextBlockBytes(61, {std::string(61, 'X')}), ""},
        {1, "Hundert breit", "B100.TXT", {}, mvtest::TextBlockBytes(100, {std::string(100, 'X')}), ""},
        {1, "Ohne Daten", "LEER.TXT", {}, "", ""},
        {1, "Lang", "LANG.TXT", {}, mvtest::TextBlockBytes(8, mvtest::NumberedLines(900, "L%d")), ""},
    };
    return b.Build();
}

struct ViewerTest : ::testing::Test {
    void SetUp() override {
        rig.Load(Archive());
        rig.p.input.mousePresent = 1;
        mvtest::DrawBrowserLikeScreen(rig.p);
        // Some tests replace this callback with their own; seen then stays empty for them.
        host.onWait = [this] { Observe(); };
    }
    // One snapshot per wait. The planes are copied whole because later inputs, and above all
    // closing, overwrite the text area.
    struct Seen {
        std::string top;
        long retraces;
        int layer;
        std::array<std::array<uint8_t, mv::kPlaneSize>, 4> planes;
    };
    // The text is read from whichever layer is current, since paging with a fade moves the page to
    // the other one. Row 40 is the first text row, and nine characters are enough for "Zeile 001".
    // The retraces are counted since the previous wait, so the first record includes everything
    // spent on opening.
    void Observe() {
        const int layer = rig.p.pane.descriptionLayer;
        seen.push_back({mvtest::PlaneText(rig.p, layer, 40, column, 9), host.retraces - lastRetraces, layer,
                        rig.m.vga.planes});
        lastRetraces = host.retraces;
    }
    // Opens the entry with these inputs; true when the viewer returned by itself.
    bool Open(int16_t entry, std::vector<Input> inputs) {
        host.inputs = std::move(inputs);
        return !rig.Run([&] { mv::TextViewer(rig.p, entry); }).has_value();
    }
    mvtest::Rig rig;
    // Constructed from rig, so it has to be declared after it: members are initialised in
    // declaration order.
    mvtest::StepHost host{rig};
    std::vector<Seen> seen;
    long lastRetraces = 0;
    // Must equal the left column of the opened text, otherwise top is read shifted. 20 fits the
    // 40-character entry; tests with another width set it before Open.
    int column = 20;
};

TEST_F(ViewerTest, ALongTextEndsAtItsEightHundredFiftiethLine) {
    column = 36; // an 8-character width starts at byte column (80 - 8) / 2
    ASSERT_TRUE(Open(kLong, {Input::Key(ExtendedKey(scan::End)), Input::Key("\x1B")}));
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[1].top, "L826     "); // 850 - 24: the lines after the 850th were never read
}

// Covers each scrolling key and the clamping at both ends. With 100 lines and 25 rows the last top
// line is 100 - 24 = 76, so PageDown from 75 moves one line only and End followed by Down stays at
// 76. PageUp from 10 stops at 1.
TEST_F(ViewerTest, HundredLinesPageAndScroll) {
    const std::vector<Input> inputs = {
        Input::Key(ExtendedKey(scan::PageDown)),
        Input::Key(ExtendedKey(scan::End)),
        Input::Key(ExtendedKey(scan::Up)),
        Input::Key(ExtendedKey(scan::PageDown)),
        Input::Key(ExtendedKey(scan::Home)),
        Input::Key(ExtendedKey(scan::Down)),
        Input::Key("\r"),
        Input::Key(" "),
        Input::Key(ExtendedKey(scan::Right)),
        Input::Key(ExtendedKey(scan::Up)),
        Input::Key(ExtendedKey(scan::Left)),
        Input::Key(ExtendedKey(scan::End)),
        Input::Key(ExtendedKey(scan::Down)),
        Input::Key(ExtendedKey(scan::Home)),
    };
    std::vector<Input> all = inputs;
    for (int k = 0; k < 9; ++k) all.push_back(Input::Key(ExtendedKey(scan::Down)));
    all.push_back(Input::Key(ExtendedKey(scan::PageUp)));
    all.push_back(Input::Key("\x1B"));
    ASSERT_TRUE(Open(kHundred, all));

    struct Expect {
        const char* top;
        long retraces;
    };
    // The first page fades in after the description has faded out and the lock picture is laid in:
    // 16 + 8 + 16 retraces.
    const std::vector<Expect> expected = {
        {"Zeile 001", 40}, {"Zeile 026", 16}, {"Zeile 076", 16}, {"Zeile 075", 0}, {"Zeile 076", 0},
        {"Zeile 001", 16}, {"Zeile 002", 0},  {"Zeile 003", 0},  {"Zeile 004", 0}, {"Zeile 029", 16},
        {"Zeile 028", 0},  {"Zeile 003", 16}, {"Zeile 076", 16}, {"Zeile 076", 0}, {"Zeile 001", 16},
        {"Zeile 002", 0},  {"Zeile 003", 0},  {"Zeile 004", 0},  {"Zeile 005", 0}, {"Zeile 006", 0},
        {"Zeile 007", 0},  {"Zeile 008", 0},  {"Zeile 009", 0},  {"Zeile 010", 0}, {"Zeile 001", 16},
    };
    // One wait per input: 14 listed keys, nine times Down, PageUp and Escape make 25.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i].top, expected[i].top) << i;
        EXPECT_EQ(seen[i].retraces, expected[i].retraces) << i;
        // A move of one line is drawn in the visible layer without waiting for a retrace. A larger
        // jump draws into the other layer and fades over in 16 retraces, so the layer must have
        // changed.
        if (i > 0 && expected[i].retraces == 0) { EXPECT_EQ(seen[i].layer, seen[i - 1].layer) << i; }
        if (i > 0 && expected[i].retraces == 16) { EXPECT_NE(seen[i].layer, seen[i - 1].layer) << i; }
    }
}

TEST_F(ViewerTest, FirstPageAndTitleInTheirLayers) {
    ASSERT_TRUE(Open(kHundred, {Input::Key("\x1B")}));
    ASSERT_EQ(seen.size(), 1u);
    const Seen& s = seen[0];
    mv::Program& p = rig.p;
    EXPECT_EQ(s.layer, 1);
    std::string title(80, ' ');
    // The title has 14 characters, so it is centred from column (80 - 14) / 2 = 33. It has to be
    // in both layers, or it would vanish whenever a page fades to the other one.
    title.replace(33, 14, "Hundert Zeilen");
    // Copy the planes of the moment back to read them with the font.
    const auto now = rig.m.vga.planes;
    // PlaneText reads the live planes of the rig, and by now the viewer has closed and cleared
    // them. The recorded planes are put in for the checks and the current ones restored
    // afterwards.
    rig.m.vga.planes = s.planes;
    EXPECT_EQ(mvtest::PlaneText(p, 0, 456, 0, 80), title);
    EXPECT_EQ(mvtest::PlaneText(p, 1, 456, 0, 80), title);
    for (int r = 0; r < 25; ++r) {
        char want[32];
        std::snprintf(want, sizeof want, "Zeile %03d und mehr", r + 1);
        EXPECT_EQ(mvtest::PlaneText(p, 1, 40 + 16 * r, 20, 40), std::string(want) + std::string(22, ' '))
            << r;
        EXPECT_EQ(mvtest::PlaneText(p, 0, 40 + 16 * r, 1, 78), std::string(78, ' ')) << r;
    }
    rig.m.vga.planes = now;
}

TEST_F(ViewerTest, ClosingLeavesTheRedAreaAndTheDivider) {
    ASSERT_TRUE(Open(kHundred, {Input::Key("\b")}));
    const auto& planes = rig.m.vga.planes;
    for (int row = 34; row <= 445; ++row)
        for (int col = 1; col <= 78; ++col) {
            const size_t at = static_cast<size_t>(80 * row + col);
            // Byte column 39 covers pixels 312 to 319, and 0xC0 sets the first two: the divider at
            // 312 and 313. Together with plane 2, which is set throughout, they give colour 7,
            // while the rest of the area has plane 2 alone, colour 4.
            const uint8_t layerByte = col == 39 ? 0xC0 : 0x00;
            ASSERT_EQ(planes[0][at], layerByte) << row << " " << col;
            ASSERT_EQ(planes[1][at], layerByte) << row << " " << col;
            ASSERT_EQ(planes[3][at], 0) << row << " " << col;
            ASSERT_EQ(planes[2][at], 0xFF) << row << " " << col;
        }
    EXPECT_EQ(mv::PixelColour(rig.m.vga, 312, 200), 7);
    EXPECT_EQ(mv::PixelColour(rig.m.vga, 313, 200), 7);
    EXPECT_EQ(mv::PixelColour(rig.m.vga, 314, 200), 4);
    for (int row = 456; row <= 471; ++row)
        for (int col = 10; col < 70; ++col) {
            EXPECT_EQ(planes[0][static_cast<size_t>(80 * row + col)], 0);
            EXPECT_EQ(planes[1][static_cast<size_t>(80 * row + col)], 0);
            EXPECT_EQ(planes[3][static_cast<size_t>(80 * row + col)], 0xFF); // the band picture stays
        }
    const int layer = rig.p.pane.descriptionLayer;
    EXPECT_EQ(layer, 1);
    // Text in layer 1 sets bit 2 over background 4, which is colour 6, or 14 where plane 3 is set
    // too. After closing, these entries show the colours of 4 and 12, so anything drawn in that
    // layer is invisible until it is faded in.
    EXPECT_EQ(mv::GetPaletteEntry(rig.m, 5 + layer), rig.p.palette[4]);
    EXPECT_EQ(mv::GetPaletteEntry(rig.m, 13 + layer), rig.p.palette[12]);
    EXPECT_EQ(rig.m.vga.planeMask, 3);
    EXPECT_LT(rig.m.mouse.visibility, 0);
}

TEST_F(ViewerTest, ShortTextNeitherMovesNorDraws) {
    column = 25;
    std::vector<Input> inputs;
    for (uint8_t code :
         {scan::PageDown, scan::End, scan::Down, scan::Right, scan::Up, scan::Home, scan::PageUp, scan::Left})
        inputs.push_back(Input::Key(ExtendedKey(code)));
    inputs.push_back(Input::Key(" "));
    inputs.push_back(Input::Key("\r"));
    for (int x : {10, 40})
        for (int b : {1, 2}) inputs.push_back(Input::Click(x, 460, static_cast<uint16_t>(b)));
    inputs.push_back(Input::Key("\x1B"));
    ASSERT_TRUE(Open(kShort, inputs));
    ASSERT_EQ(seen.size(), inputs.size());
    EXPECT_EQ(seen[0].top, "Zeile 001");
    const int layer = seen[0].layer;
    // The ten lines end at row 40 + 16 * 10 = 200; the rest of the text area must be blank in the
    // page's layer, with nothing left of the browser's list.
    for (int row = 40 + 16 * 10; row < 440; ++row)
        for (int col = 1; col <= 78; ++col)
            ASSERT_EQ(seen[0].planes[static_cast<size_t>(layer)][static_cast<size_t>(80 * row + col)], 0)
                << row;
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].retraces, 0) << i;
        EXPECT_TRUE(seen[i].planes == seen[0].planes) << i;
    }
}

TEST_F(ViewerTest, LineWidthPlacesAndCutsTheText) {
    struct Case {
        int16_t entry;
        int left, shown;
    };
    // Width 60 starts at (80 - 60) / 2 = 10 and width 61 at 9, as the half is dropped. Width 100
    // exceeds the 78 columns inside the frame, so it starts at column 1 and loses its last 22
    // characters on screen.
    for (const Case c : {Case{kWidth60, 10, 60}, Case{kWidth61, 9, 61}, Case{kWidth100, 1, 78}}) {
        mvtest::Rig r;
        r.Load(Archive());
        mvtest::DrawBrowserLikeScreen(r.p);
        mvtest::StepHost h{r};
        h.inputs = {Input::Key("\x1B")};
        int layer = -1;
        std::array<std::array<uint8_t, mv::kPlaneSize>, 4> planes{};
        h.onWait = [&] {
            // Taken at the first wait, while the page is still up; after Escape the text area has
            // been cleared.
            if (layer < 0) layer = r.p.pane.descriptionLayer, planes = r.m.vga.planes;
        };
        int16_t entry = c.entry;
        r.Run([&] { mv::TextViewer(r.p, entry); });
        ASSERT_GE(layer, 0);
        const auto& plane = planes[static_cast<size_t>(layer)];
        for (int row = 40; row < 56; ++row) {
            for (int col = 0; col < 80; ++col) {
                const bool inside = col >= c.left && col < c.left + c.shown;
                // The red area starts at pixel 2 and ends at 637, so the frame's colour 7 leaves
                // two pixels set in each edge byte: 0xC0 on the left, 0x03 on the right.
                const uint8_t byte = plane[static_cast<size_t>(80 * row + col)];
                // Columns 0 and 79 keep the frame's edge: nothing is written outside the text area.
                const uint8_t outside = col == 0 ? 0xC0 : col == 79 ? 0x03 : 0x00;
                if (!inside) { EXPECT_EQ(byte, outside) << c.entry << " col " << col; }
            }
        }
        r.m.vga.planes = planes;
        EXPECT_EQ(mvtest::PlaneText(r.p, layer, 40, c.left, c.shown),
                  std::string(static_cast<size_t>(c.shown), 'X'));
    }
}

TEST(TextBlock, LinesAreFittedToTheWidthAndCutAt850) {
    mvtest::ArchiveBuilder b = mvtest::StandardArchive();
    b.entries = {
        {0, "Katalog", "", {}, "", ""},
        {1, "Gemischt", "G.TXT", {}, mvtest::TextBlockBytes(6, {"abcdefghij", "ab", ""}), ""},
        {1, "Lang", "LANG.TXT", {}, mvtest::TextBlockBytes(8, mvtest::NumberedLines(900, "L%d")), ""},
        {1, "Breit", "B.TXT", {}, mvtest::TextBlockBytes(100, {std::string(90, 'w')}), ""}};
    mvtest::Rig rig;
    rig.Load(b.Build());
    mv::TextViewerState v;
    mv::LoadTextBlock(rig.p, rig.p.archive.directory[1].dataPosition, v);
    // Lines are counted from 1. With width 6, "abcdefghij" is cut to "abcdef", "ab" is filled up
    // with four blanks, and the empty line becomes six blanks. Three lines fit on one page, so the
    // last top line is 1, and the text starts at column (80 - 6) / 2 = 37.
    EXPECT_EQ(v.lineCount, 3);
    EXPECT_EQ(v.lineWidth, 6);
    EXPECT_EQ(v.lines[1], "abcdef");
    EXPECT_EQ(v.lines[2], "ab    ");
    EXPECT_EQ(v.lines[3], "      ");
    EXPECT_EQ(v.lastTopLine, 1);
    EXPECT_EQ(v.leftColumn, 37);
    EXPECT_EQ(v.shownTopLine, 3);

    mv::TextViewerState longText;
    mv::LoadTextBlock(rig.p, rig.p.archive.directory[2].dataPosition, longText);
    EXPECT_EQ(longText.lineCount, mv::kMaxTextLines);
    EXPECT_EQ(longText.lastTopLine, mv::kMaxTextLines - 24);
    EXPECT_EQ(longText.lines[850], "L850    ");
    EXPECT_GE(longText.lines.size(), static_cast<size_t>(longText.lastTopLine + 25));

    mv::TextViewerState wide;
    mv::LoadTextBlock(rig.p, rig.p.archive.directory[3].dataPosition, wide);
    // (80 - 100) / 2 would be -10, so the column is held at 1, just inside the frame.
    EXPECT_EQ(wide.leftColumn, 1);
    EXPECT_EQ(wide.lines[1], std::string(90, 'w') + std::string(10, ' ')); // export gets the whole line
}

TEST_F(ViewerTest, EntryWithoutDataOpensNothing) {
    const auto before = rig.m.vga.planes;
    // The input list can be empty because the viewer has to return before its first wait. It must
    // also leave the screen as it was, without a single retrace.
    ASSERT_TRUE(Open(kNoData, {}));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(host.retraces, 0);
    EXPECT_TRUE(rig.m.vga.planes == before);
}

// buttons is a bit mask: 3 means that 1 and 2 are pressed together.
struct ClickCase {
    int x, y;
    uint16_t buttons;
    bool closes;
    const char* topAfter; // when it does not close
};

// The result depends on both place and button. In the text area button 2 closes, but 1, 3 and 4 do
// nothing. At x = 620 in the strip 1, 2 and 3 all close. On the arrow at x = 40 button 1 moves one
// line, to 002, while 2 and 3 move a page, to 026.
TEST_F(ViewerTest, WhichClicksClose) {
    const std::vector<ClickCase> cases = {
        {300, 200, 2, true, nullptr},
        {300, 10, 2, true, nullptr},
        {620, 460, 2, true, nullptr},
        {32, 460, 2, true, nullptr},
        {620, 460, 1, true, nullptr},
        {620, 460, 3, true, nullptr},
        {10, 460, 2, false, "Zeile 001"},
        {40, 460, 2, false, "Zeile 026"},
        {40, 460, 1, false, "Zeile 002"},
        {590, 460, 2, false, "Zeile 001"},
        {300, 200, 3, false, "Zeile 001"},
        {40, 460, 3, false, "Zeile 026"},
        {300, 200, 1, false, "Zeile 001"},
        {300, 200, 4, false, "Zeile 001"},
        // The viewer's scroll arrows reach one pixel further right than the browser's.
        {33, 460, 1, false, "Zeile 002"},
        {62, 460, 1, false, "Zeile 002"},
        {63, 460, 1, false, "Zeile 001"},
        {40, 448, 1, false, "Zeile 002"},
        {40, 447, 1, false, "Zeile 001"},
        {40, 478, 1, false, "Zeile 001"},
    };
    for (const ClickCase& c : cases) {
        mvtest::Rig r;
        r.Load(Archive());
        r.p.input.mousePresent = 1;
        mvtest::DrawBrowserLikeScreen(r.p);
        mvtest::StepHost h{r};
        h.inputs = {Input::Click(c.x, c.y, c.buttons), Input::Key("\x1B")};
        std::vector<std::string> tops;
        h.onWait = [&] { tops.push_back(mvtest::PlaneText(r.p, r.p.pane.descriptionLayer, 40, 20, 9)); };
        int16_t entry = kHundred;
        ASSERT_FALSE(r.Run([&] { mv::TextViewer(r.p, entry); }).has_value());
        const std::string where =
            std::to_string(c.x) + "," + std::to_string(c.y) + " buttons " + std::to_string(c.buttons);
        // next tells how many inputs were used up: 1 if the click closed the viewer, 2 if Escape
        // was still needed.
        EXPECT_EQ(h.next, c.closes ? 1u : 2u) << where;
        if (!c.closes) {
            ASSERT_EQ(tops.size(), 2u) << where;
            EXPECT_EQ(tops[1], c.topAfter) << where;
        }
    }
}

// Both ways step to the other picture, so using one after the other returns to the first. The
// click uses button 1; button 2 at the same place closes the viewer.
TEST_F(ViewerTest, TitleSwitchByF3AndByTheTitleBand) {
    const int16_t before = rig.p.titlePictureNumber;
    std::vector<int16_t> numbers;
    host.onWait = [&] { numbers.push_back(rig.p.titlePictureNumber); };
    ASSERT_TRUE(
        Open(kHundred, {Input::Key(ExtendedKey(scan::F3)), Input::Click(300, 10, 1), Input::Key("\x1B")}));
    ASSERT_EQ(numbers.size(), 3u);
    EXPECT_EQ(numbers[0], before);
    EXPECT_NE(numbers[1], before);
    EXPECT_EQ(numbers[2], before);
}

TEST_F(ViewerTest, F4ShowsStatisticsInTheStrip) {
    std::vector<std::string> strips;
    host.onWait = [&] { strips.push_back(mvtest::PlaneText(rig.p, 0, 456, 0, 80)); };
    // The export reports in the strip, but the next F4 goes on with the cycle.
    ASSERT_TRUE(Open(kShort, {Input::Key(ExtendedKey(scan::F4)), Input::Key("s"),
                              Input::Key(ExtendedKey(scan::F4)), Input::Key("\x1B")}));
    ASSERT_EQ(strips.size(), 4u);
    const auto centred = [](const std::string& line) {
        std::string row(80, ' ');
        row.replace(40 - line.size() / 2, line.size(), line);
        return row;
    };
    // The line has 31 characters and starts at column 40 - 15 = 25.
    EXPECT_EQ(strips[1], centred("Dieser Text ist 10 Zeilen lang."));
    EXPECT_NE(strips[2], strips[1]);
    // The average is that of the text itself, 18 for "Zeile 001 und mehr". The maximum of 30 is
    // the width stored for the block, not the length of its longest line.
    EXPECT_EQ(strips[3], centred("Eine Zeile ist im Durchschnitt 18 Zeichen lang, maximal 30."));
}

} // namespace

namespace {

TEST(ViewerExport, EveryWayWritesTheWholeLines) {
    struct Case {
        Input trigger;
        int16_t entry;
        const char* file;
    };
    std::string hundred;
    // The file gets each line with CR LF and without the blanks that fill it up to the width of
    // 40.
    for (const std::string& line : mvtest::NumberedLines(100)) hundred += line + "\r\n";
    const std::vector<Case> cases = {
        {Input::Key(ExtendedKey(scan::F2)), kHundred, "HUNDERT.TXT"},
        {Input::Key("s"), kHundred, "HUNDERT.TXT"},
        {Input::Key("S"), kHundred, "HUNDERT.TXT"},
        {Input::Click(590, 460, 1), kHundred, "HUNDERT.TXT"},
        {Input::Key("s"), kWidth100, "B100.TXT"},
    };
    for (const Case& c : cases) {
        mvtest::Rig r;
        r.Load(Archive());
        r.p.input.mousePresent = 1;
        mvtest::DrawBrowserLikeScreen(r.p);
        mvtest::StepHost h{r};
        h.inputs = {c.trigger, Input::Key("\x1B")};
        int16_t entry = c.entry;
        ASSERT_FALSE(r.Run([&] { mv::TextViewer(r.p, entry); }).has_value());
        // Both inputs are used up, so exporting leaves the viewer open and Escape closes it.
        EXPECT_EQ(h.next, 2u);
        // The screen shows 78 of these 100 characters, but the file must hold them all.
        const std::string want = c.entry == kHundred ? hundred : std::string(100, 'X') + "\r\n";
        EXPECT_EQ(r.ReadFile(c.file), want) << c.file << " " << c.trigger.key << c.trigger.buttons;
    }
}

} // namespace
