/*
 * Runs the catalogue browser on a headless host and checks what it leaves behind: window and
 * selection, the drawn list, tones and exported files. Catalogue makes the entries, BrowserRig
 * packs them into an archive and draws the frame, At places the window, and Browse feeds keys and
 * a script until the browser waits idle or ends. Results are read from the program state and from
 * the pixels in video memory, so a move without its redraw fails too. The case tables build a new
 * rig per row, while a second Browse on the same rig goes on from where the first stopped.
 */
#include "archive/archive.hpp"
#include "input/pointer.hpp"
#include "platform/console.hpp"
#include "platform/headless/headless_host.hpp"
#include "platform/keyboard.hpp"
#include "platform/vga.hpp"
#include "run/browser.hpp"
#include "run/outline.hpp"
#include "support/archive_builder.hpp"
#include "support/rig.hpp"

#include <gtest/gtest.h>

#include <deque>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using mv::ExtendedKey;
namespace scan = mv::scan;

// All keys are strings, whether they come from a scan code or are a single character, so one list
// can mix them.
const std::string kDown = ExtendedKey(scan::Down), kUp = ExtendedKey(scan::Up),
                  kPgUp = ExtendedKey(scan::PageUp), kPgDn = ExtendedKey(scan::PageDown),
                  kHome = ExtendedKey(scan::Home), kEnd = ExtendedKey(scan::End), kEnter = "\r",
                  kEsc = "\x1B";

// n must not be negative: the cast would turn it into a huge count.
std::vector<std::string> Repeat(const std::string& key, int n) {
    return std::vector<std::string>(static_cast<size_t>(n), key);
}

// Joins key lists, so that Repeat(kDown, 2) + std::vector{kEnter} is three keys. Plain literals
// need std::vector<std::string> spelled out, as the deduced type would otherwise be a vector of
// char pointers.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The root and `leaves` leaves of level 1; after leaf `at` a node with `children` children of level 2.
std::vector<mvtest::TestEntry> Catalogue(int leaves, int at = 0, int children = 0) {
    // Entry numbers follow the order of insertion. Up to `at`, leaf i is entry i; the children
    // come next and push the later leaves back. Catalogue(9, 3, 4) has the node at 3, its children
    // at 4 to 7 and Element 4 at 8. The default `at` of 0 matches no leaf.
    std::vector<mvtest::TestEntry> entries{{0, "Wurzel", "", {"Der Katalog"}, "", ""}};
    for (int i = 1; i <= leaves; ++i) {
        entries.push_back({1, "Element " + std::to_string(i), "", {"Zeile " + std::to_string(i)}, "", ""});
        if (i == at)
            for (int c = 1; c <= children; ++c)
                entries.push_back({2, "Kind " + std::to_string(c), "", {}, "", ""});
    }
    return entries;
}

// Row of the box and its leftmost and rightmost dot in pixels, both inclusive. Row -1 means that
// no box was found.
struct Box {
    int row = -1, x1 = 0, x2 = 0;
};

// A loaded archive with the browser's frame already drawn. Without mouse the pointer is never set
// up, which leaves the program as if none were attached.
struct BrowserRig : mvtest::Rig {
    explicit BrowserRig(std::vector<mvtest::TestEntry> entries, bool mouse = false) {
        mvtest::ArchiveBuilder b = mvtest::StandardArchive();
        b.entries = std::move(entries);
        Load(b.Build());
        if (mouse) mv::ResetPointer(p);
        mv::DrawBrowserFrame(p, true);
    }
    // Window and selection before the browser starts, as if the user had moved there.
    void At(int top, int row) {
        // Sets the wanted and the drawn top together, so the browser does not start with a
        // difference between them.
        p.browser.topPosition = p.browser.drawnTop = static_cast<int16_t>(top);
        p.browser.selectedRow = static_cast<int16_t>(row);
    }
    // Runs the browser with the keys already typed and the script, until it waits idle or ends.
    mv::ProgramEnd::Why Browse(const std::vector<std::string>& keys, const std::string& script = "") {
        // Typed as fast as the keyboard buffer takes them.
        std::deque<std::string> typed(keys.begin(), keys.end());
        // Each poll pushes keys until PushKey refuses one; that key stays at the front of the
        // queue for the next poll. This way a list longer than the keyboard buffer loses nothing.
        host.onPoll = [&typed](mv::Machine& machine) {
            while (!typed.empty() && mv::PushKey(machine, typed.front())) typed.pop_front();
        };
        std::vector<mv::ScriptCommand> commands;
        std::string error;
        EXPECT_TRUE(mv::ParseScript(script, commands, error)) << error;
        host.SetScript(commands);
        const auto why = Run([&] { mv::MainBrowser(p); });
        // The callback refers to the local queue typed, so it must be gone before this function
        // returns.
        host.onPoll = nullptr;
        EXPECT_TRUE(why.has_value());
        // The fallback only gives the caller a value after the expectation above has already
        // failed.
        return why.value_or(mv::ProgramEnd::Why::Program);
    }
    // True when list row r shows the title of entry e. The box runs along glyph row 15, down pixel 5
    // of the marker cell and pixel 1 of the cell after the text, where it leaves dots or background.
    bool RowShows(int r, int e) const {
        const mv::ArchiveEntry& entry = mv::EntryOrFiller(p.archive, e);
        // Length of the title text up to its zero; a title without one runs to the full size of
        // the array.
        const int end =
            static_cast<int>(std::find(entry.title.begin(), entry.title.end(), 0) - entry.title.begin());
        for (int plane = 0; plane < 2; ++plane)
            for (int k = 0; k < 37; ++k) {
                // 0xFB drops pixel 5 and 0xBF pixel 1 of the byte, counted from the left. The
                // marker of a level 1 entry is title cell 3, which lies in byte column 4, so the
                // ignored pixel is x = 4 * 8 + 5 = 37, the left edge of its box.
                const uint8_t mask = k == 2 * entry.level + 1 ? 0xFB : k == end ? 0xBF : 0xFF;
                for (int g = 0; g < 15; ++g)
                    if ((m.vga.planes[plane][static_cast<size_t>(80 * (40 + 16 * r + g) + 1 + k)] & mask) !=
                        (p.font.glyphs[16 * entry.title[k] + g] & mask))
                        return false;
            }
        return true;
    }
    // Every row shows the entry at its visible position.
    void ExpectRowsFrom(int top) const {
        // Goes through EntryAtPosition because with collapsed nodes a position in the list is not
        // the entry number.
        for (int r = 0; r < 25; ++r)
            EXPECT_TRUE(RowShows(
                r, mv::EntryAtPosition(p.archive, static_cast<int16_t>(top), static_cast<int16_t>(r))))
                << "row " << r;
    }
    // The dotted box: the first line 39 + 16 r with colour 7 dots whose line 16 below has them too
    // (the titles of these tests have no descenders that reach glyph row 15).
    Box SelectionBox() const {
        for (int r = 0; r < 25; ++r) {
            const int y = 39 + 16 * r;
            int x1 = -1, x2 = -1, below = 0;
            for (int x = 2; x < 312; ++x) {
                if (mv::PixelColour(m.vga, x, y) == 7) {
                    if (x1 < 0) x1 = x;
                    x2 = x;
                }
                below += mv::PixelColour(m.vga, x, y + 16) == 7;
            }
            if (x1 >= 0 && below > 0) return {r, x1, x2};
        }
        return {};
    }
    void ExpectState(int top, int row) const {
        EXPECT_EQ(p.browser.topPosition, top);
        EXPECT_EQ(p.browser.selectedRow, row);
    }
};

TEST(Browser, KeysMoveTheWindowAndTheSelection) {
    struct Case {
        const char* what;
        int leaves, top, row;
        std::vector<std::string> keys;
        int wantTop, wantRow;
    };
    // 99 leaves and the root fill positions 0 to 99, so with 25 rows the last top is 75. Paging
    // moves the selection by 24: page up from 50/10 goes from position 60 to 36, shown as 36/0.
    // Page down from 70/10 would reach 104 and stops at 99, which is 75/24.
    const Case cases[] = {
        {"short: down stops at the last entry", 9, 0, 1, Repeat(kDown, 12), 0, 9},
        {"short: page down selects the last entry", 9, 0, 1, {kPgDn}, 0, 9},
        {"short: end", 9, 0, 3, {kEnd}, 0, 9},
        {"short: up stops at the root", 9, 0, 1, Repeat(kUp, 3), 0, 0},
        {"down to row 24", 99, 0, 1, Repeat(kDown, 23), 0, 24},
        {"down on row 24 scrolls", 99, 0, 1, Repeat(kDown, 25), 2, 24},
        {"down on row 24 at the end", 99, 75, 24, {kDown}, 75, 24},
        {"up on row 0 scrolls", 99, 5, 0, {kUp}, 4, 0},
        {"page up at the top", 99, 0, 10, {kPgUp}, 0, 0},
        {"page up", 99, 50, 10, {kPgUp}, 36, 0},
        {"page down 60/5", 99, 60, 5, {kPgDn}, 65, 24},
        {"page down 70/10", 99, 70, 10, {kPgDn}, 75, 24},
        {"end", 99, 0, 1, {kEnd}, 75, 24},
        {"home", 99, 40, 7, {kHome}, 0, 0},
        {"left and right move like up and down",
         99,
         0,
         5,
         {ExtendedKey(scan::Left), ExtendedKey(scan::Left), ExtendedKey(scan::Right)},
         0,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BrowserRig rig(Catalogue(c.leaves));
        rig.At(c.top, c.row);
        EXPECT_EQ(rig.Browse(c.keys), mv::ProgramEnd::Why::Idle);
        rig.ExpectState(c.wantTop, c.wantRow);
        rig.ExpectRowsFrom(c.wantTop);
        const Box box = rig.SelectionBox();
        EXPECT_EQ(box.row, c.wantRow);
        // These catalogues have no nodes below the root, so the position in the list is also the
        // entry number.
        const int e = c.wantTop + c.wantRow;
        EXPECT_EQ(rig.p.browser.currentEntry, e);
        EXPECT_EQ(rig.p.pane.shownDescription,
                  rig.p.archive.directory[static_cast<size_t>(e)].descriptionPosition);
    }
}

TEST(Browser, SelectionBoxFramesTheTitleText) {
    std::vector<mvtest::TestEntry> entries = Catalogue(3);
    entries[2].text = "Zwei";
    // Three blanks, the marker and 33 letters fill all 37 cells, so the box has to end by the
    // width of the list and not by a zero.
    entries[3].title37 = "   \x9B" + std::string(33, 'Z'); // no end marker in the 37 cells
    BrowserRig rig(entries);
    rig.Browse({kDown});
    Box box = rig.SelectionBox();
    EXPECT_EQ(box.row, 2);
    // One pixel of tolerance, since the box is dotted and its outermost dot need not lie on the
    // very corner.
    EXPECT_LE(std::abs(box.x1 - 37), 1); // 16 * level + 21
    // "Zwei" takes cells 4 to 7 and the zero follows in cell 8, counted from 0. That is byte
    // column 9, and its pixel 1 is x = 73.
    EXPECT_LE(std::abs(box.x2 - 73), 1); // three blanks, the marker, "Zwei": the zero at position 9
    for (int x = 76; x < 312; ++x) EXPECT_NE(mv::PixelColour(rig.m.vga, x, 39 + 16 * 2), 7) << x;

    // Goes on from row 2, where the first run left the selection.
    rig.Browse({kDown});
    box = rig.SelectionBox();
    EXPECT_EQ(box.row, 3);
    // The cell after the last one is byte column 38, so its pixel 1 is x = 305.
    EXPECT_LE(std::abs(box.x2 - 305), 1); // a full title is boxed up to the end of its last cell
    EXPECT_LT(box.x2, 312);
}

TEST(Browser, MovingTheSelectionErasesTheOldBox) {
    BrowserRig rig(Catalogue(30));
    rig.Browse(Repeat(kDown, 5));
    BrowserRig fresh(Catalogue(30));
    // Five steps down from the starting row 1 end on row 6, so both screens must show the same box
    // and no trace of the five earlier ones.
    fresh.At(0, 6);
    fresh.Browse({});
    // The left half, where list and box are (the panes differ in their layer). The erased boxes
    // leave background where their left edge crossed the marker glyphs, in pixel 5 of the marker cells.
    for (int plane = 0; plane < 4; ++plane)
        for (int y = 0; y < mv::kScreenHeight; ++y)
            for (int column = 0; column < 39; ++column) {
                const size_t i = static_cast<size_t>(80 * y + column);
                // Byte columns 2 and 4 hold the markers of levels 0 and 1.
                const uint8_t mask = column == 2 || column == 4 ? 0xFB : 0xFF;
                ASSERT_EQ(rig.m.vga.planes[plane][i] & mask, fresh.m.vga.planes[plane][i] & mask)
                    << plane << " " << y << " " << column;
            }
}

TEST(Browser, EnterExpandsAndCollapsesNodes) {
    struct Case {
        const char* what;
        int leaves, at, children;
        std::vector<std::string> keys;
        int wantTop, wantRow;
    };
    // Expanding scrolls just far enough to show the last child. With the node at 20 and 10
    // children, that child is at 30, so the top becomes 30 - 24 = 6 and the node moves to row 14.
    // With 30 children they do not all fit, and the node goes to row 0 instead. In the collapsing
    // case the list shrinks from 46 to 41 positions, so the top drops from 21 to 16 and position
    // 30 moves from row 9 to row 14.
    const Case cases[] = {
        {"row 3, 5 children", 60, 3, 5, Repeat(kDown, 2) + std::vector{kEnter}, 0, 3},
        {"row 20, 10 children", 60, 20, 10, Repeat(kDown, 19) + std::vector{kEnter}, 6, 14},
        {"30 children", 60, 10, 30, Repeat(kDown, 9) + std::vector{kEnter}, 10, 0},
        // Expand on row 14 (position 30), go to the end and collapse the node from row 9.
        {"collapsing at the end", 40, 30, 5,
         std::vector{kEnd} + Repeat(kUp, 10) + std::vector{kEnter, kEnd} + Repeat(kUp, 15) +
             std::vector{kEnter},
         16, 14},
        {"space toggles too", 60, 3, 5, Repeat(kDown, 2) + std::vector<std::string>{" ", " "}, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BrowserRig rig(Catalogue(c.leaves, c.at, c.children));
        rig.Browse(c.keys);
        rig.ExpectState(c.wantTop, c.wantRow);
        rig.ExpectRowsFrom(c.wantTop);
        EXPECT_EQ(rig.SelectionBox().row, c.wantRow);
        // Only leaves come before the node, so its entry number equals `at` in both states.
        EXPECT_EQ(rig.p.browser.currentEntry, c.at);
    }
    BrowserRig rig(Catalogue(60, 10, 30));
    rig.Browse(Repeat(kDown, 9) + std::vector{kEnter});
    for (int r = 1; r <= 24; ++r) EXPECT_TRUE(rig.RowShows(r, 10 + r)) << r; // the first 24 children
}

TEST(Browser, CollapsingTheRootLeavesItAlone) {
    BrowserRig rig(Catalogue(40));
    rig.Browse({kHome, kEnter});
    EXPECT_EQ(rig.p.archive.directory[0].expanded, 0);
    EXPECT_EQ(mv::LastVisiblePosition(rig.p.archive), 0);
    rig.ExpectState(0, 0);
    EXPECT_TRUE(rig.RowShows(0, 0));
    // The index after the last entry makes RowShows compare with the blank filler, so rows left
    // over from the longer list would be noticed.
    for (int r = 1; r < 25; ++r) EXPECT_TRUE(rig.RowShows(r, rig.p.archive.lastEntryIndex + 1)) << r; // blank
    // With the root alone visible there is nowhere to go, and neither paging nor End may leave row
    // 0.
    rig.Browse({kDown, kPgDn, kEnd});
    rig.ExpectState(0, 0);
}

TEST(Browser, WaitingKeyEndsTheFadeAndIsThenHandled) {
    BrowserRig rig(Catalogue(9));
    rig.Browse({kDown});
    // The fade-in, the first description at once with the key waiting, then the next one in 16 steps.
    EXPECT_EQ(rig.host.retraces, 32 + 0 + 16);
    rig.ExpectState(0, 2);
    EXPECT_EQ(rig.p.pane.descriptionLayer, 0);
    EXPECT_EQ(rig.p.pane.shownDescription, rig.p.archive.directory[2].descriptionPosition);
}

TEST(Browser, EscapeAndTheQuitButtonEndTheRunThroughTheClosing) {
    // Both ways out must end alike: the program finishes by itself instead of waiting idle, and
    // the screen is back in text mode with the closing message on top.
    for (bool button : {false, true}) {
        BrowserRig rig(Catalogue(9), true);
        rig.p.run.commandLine = "q";
        rig.p.run.startMinute = 12 * 60;
        const auto why = button ? rig.Browse({}, "idle\nclick 620 460\n") : rig.Browse({kEsc});
        EXPECT_EQ(why, mv::ProgramEnd::Why::Program);
        EXPECT_EQ(rig.m.vga.mode, mv::DisplayMode::Text);
        EXPECT_EQ(mv::ConsoleRowsUtf8(rig.m.console).substr(0, 23), "Der hat's aber eilig...");
    }
}

TEST(Browser, TitleBandAndF3SwitchTheTitlePicture) {
    BrowserRig rig(Catalogue(9), true);
    rig.Browse({ExtendedKey(scan::F3)});
    EXPECT_EQ(rig.p.titlePictureNumber, 1);
    // A second run on the same rig: the click has to undo what F3 did and must not move the
    // selection.
    rig.Browse({}, "idle\nclick 300 20\n");
    EXPECT_EQ(rig.p.titlePictureNumber, 0);
    rig.ExpectState(0, 1);
}

TEST(Browser, ScrollArrows) {
    struct Case {
        const char* what;
        int top, row;
        std::string script;
        int wantTop, wantRow;
    };
    // The selection stays on its entry while that is still in the window, and otherwise goes to
    // the nearest edge row. From 30/3, position 33, a right click up shows 6 to 30 and the
    // selection lands on row 24. From 60/24, position 84, a right click down stops at top 75 and
    // leaves the entry on row 9.
    const Case cases[] = {
        {"right click on scroll up", 30, 3, "click 10 460 right\n", 6, 24},
        {"left click on scroll up", 30, 3, "click 10 460\n", 29, 4},
        {"left click on scroll up at the top", 0, 3, "click 10 460\n", 0, 3},
        {"right click on scroll up near the top", 10, 20, "click 30 477 right\n", 0, 24},
        {"right click on scroll down", 30, 3, "click 40 460 right\n", 54, 0},
        {"right click on scroll down keeps an entry that stays in the window", 30, 24, "click 40 460 right\n",
         54, 0},
        {"right click on scroll down to the end", 60, 24, "click 40 460 right\n", 75, 9},
        {"left click on scroll down", 30, 3, "click 61 448\n", 31, 2},
        {"left click on scroll down at the end", 75, 3, "click 61 448\n", 75, 3},
        {"between the arrows", 30, 3, "click 31 460\n", 30, 3},
        {"right of scroll down, where the viewer's arrow still reaches", 30, 3, "click 62 460\n", 30, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BrowserRig rig(Catalogue(99), true);
        rig.At(c.top, c.row);
        rig.Browse({}, "idle\n" + c.script);
        rig.ExpectState(c.wantTop, c.wantRow);
        rig.ExpectRowsFrom(c.wantTop);
        EXPECT_EQ(rig.SelectionBox().row, c.wantRow);
    }
}

TEST(Browser, HoldingAScrollArrowScrollsAboutTenRowsASecond) {
    BrowserRig rig(Catalogue(99), true);
    rig.Browse({}, "idle\nmouse 40 460\ndown left\nwait 2\nup left\n");
    // Two seconds at ten rows each give about 20, with one row of tolerance for the timing. The
    // selection started on row 1 and is pushed along at the top edge, hence row 0.
    EXPECT_GE(rig.p.browser.topPosition, 19);
    EXPECT_LE(rig.p.browser.topPosition, 21);
    EXPECT_EQ(rig.p.browser.selectedRow, 0);
    rig.ExpectRowsFrom(rig.p.browser.topPosition);
}

TEST(Browser, ListClicks) {
    // The middle lines of rows 5 and 20. Only rows 0 to 9 are filled while node 3 is collapsed, so
    // y20 lies below the list.
    const int y5 = 40 + 16 * 5 + 8, y20 = 40 + 16 * 20 + 8;
    struct Case {
        const char* what;
        std::string script;
        int wantRow;
        int expandedNode; // the node 3 at row 3 has 4 children
        bool expanded;
    };
    // The clicks at y = 100 hit row 3, as (100 - 40) / 16 rounds down to 3. Row 1 is selected at
    // the start, so the first click on the text selects row 3 and only a further click on the
    // selected row toggles it. The symbol toggles at once.
    const Case cases[] = {
        {"a click below the end of the list keeps the selection", "click 100 " + std::to_string(y20) + "\n",
         1, 3, false},
        {"a click on a row selects it", "click 100 " + std::to_string(y5) + "\n", 5, 3, false},
        {"a click on the node symbol toggles", "click 24 " + std::to_string(40 + 16 * 3 + 2) + "\n", 3, 3,
         true},
        {"a second click on the text toggles", "click 60 100\nwait 0.5\nclick 60 100\n", 3, 3, true},
        {"a first click on the text only selects", "click 60 100\n", 3, 3, false},
        {"a click left of the symbol only selects", "click 22 100\n", 3, 3, false},
        {"a click between symbol and text only selects", "click 36 100\n", 3, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BrowserRig rig(Catalogue(9, 3, 4), true);
        rig.Browse({}, "idle\n" + c.script);
        EXPECT_EQ(rig.p.browser.selectedRow, c.wantRow);
        EXPECT_EQ(rig.p.archive.directory[static_cast<size_t>(c.expandedNode)].expanded, c.expanded ? 1 : 0);
        EXPECT_EQ(rig.SelectionBox().row, c.wantRow);
        rig.ExpectRowsFrom(0);
    }
}

TEST(Browser, WithoutAPointerOnlyKeysAct) {
    BrowserRig rig(Catalogue(99)); // mousePresent 0
    rig.At(30, 3);
    rig.Browse({kDown}, "idle\nclick 10 460 right\n");
    // Only the key has acted. Had the click counted, the window would have moved away from top 30.
    rig.ExpectState(30, 4);
}

TEST(Browser, SAndF2ExportTheSelectedEntry) {
    std::vector<mvtest::TestEntry> entries = Catalogue(5);
    // Entry 1 is selected when the browser starts, so it gets the file that is to be exported.
    entries[1].fileName = "LIES.TXT";
    entries[1].data = mvtest::TextBlockBytes(10, {"Erste", "Zweite"});
    BrowserRig rig(entries);
    rig.Browse({}, "idle\nkey s\nidle\nkey S\nidle\nkey F2\nidle\n");
    EXPECT_EQ(rig.host.tones.size(), 3u); // one success tone for each
    EXPECT_FALSE(rig.ReadFile("LIES.TXT").empty());
    rig.ExpectState(0, 1);
}

TEST(Browser, F1OpensEntryTwoWhateverIsSelected) {
    std::vector<mvtest::TestEntry> entries = Catalogue(9);
    entries[2].fileName = "HILFE.TXT";
    entries[2].data = mvtest::TextBlockBytes(10, {"Hilfe"});
    BrowserRig rig(entries);
    rig.At(0, 5);
    bool lockShown = false;
    // The picture is gone again when the run ends, so the pixel is watched at each retrace and
    // lockShown keeps the first hit.
    rig.host.onRetrace = [&](mv::Machine& m) { lockShown = lockShown || mv::PixelColour(m.vga, 8, 34) >= 8; };
    // Esc must close only the viewer: the run then ends by waiting idle in the browser and not by
    // leaving the program.
    EXPECT_EQ(rig.Browse({}, "idle\nkey F1\nidle\nkey Esc\nidle\n"), mv::ProgramEnd::Why::Idle);
    EXPECT_TRUE(lockShown); // the text viewer laid its lock picture over the text area
    rig.ExpectState(0, 5);
    rig.ExpectRowsFrom(0);
    EXPECT_EQ(rig.SelectionBox().row, 5);
    // The pane must belong to the selected entry 5 again and not to entry 2, which F1 opened.
    EXPECT_EQ(rig.p.pane.shownDescription, rig.p.archive.directory[5].descriptionPosition);
}

} // namespace
