/*
 * Runs mv::EntryDispatcher on entries of an archive built in memory and judges the result by
 * pixels, palettes, retraces and the number of inputs used. Each run needs the same order: load
 * the archive, paint a browser-like screen, give the step host its inputs, then call the
 * dispatcher inside Run. The dispatcher works on the caller's top row and shown-description
 * variables, so the tests also check those afterwards. What a picture looked like has to be copied
 * at the host's waits, because the browser is drawn again before the dispatcher returns.
 */
#include "viewers/dispatcher.hpp"

#include "archive/palette.hpp"
#include "archive/palette_legend.hpp"
#include "platform/keyboard.hpp"
#include "platform/vga.hpp"
#include "step_host.hpp"
#include "support/archive_builder.hpp"
#include "support/rig.hpp"
#include "viewer_rig.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using mv::ExtendedKey;
using mvtest::Input;
namespace scan = mv::scan;

// Indexes into the entry list that Archive() builds, where 0 is the catalogue line. Inserting or
// moving an entry there shifts these numbers, and the tests would then open the wrong one.
constexpr int16_t kFragebogen = 1, kFragebogenEmpty = 2, kVeldtrop = 3, kVeldtropEmpty = 4, kNoData = 5,
                  kLowerCase = 6, kBoth = 7, kNeither = 8, kPicture = 9, kLowerPicture = 10;

// Each entry differs from the others, so a swapped or missing colour shows up: entry 2 is {6, 4,
// 10} and entry 15 is {45, 30, 10}. Entry 11 is by far the brightest, and the legend test expects
// that colour in its strip.
mv::PaletteTable PicturePalette() {
    mv::PaletteTable t{};
    for (int i = 0; i < 16; ++i) t[i] = {static_cast<uint8_t>(3 * i), static_cast<uint8_t>(2 * i), 10};
    t[11] = {60, 60, 60};
    return t;
}

// A picture of 160 x 100 pixels in ten bands, where band n has colour n. Rows are stored as four
// plane rows of 20 bytes, with plane p holding bit p of the colour. Row 95 lies in band 9, binary
// 1001, so planes 0 and 3 are 0xFF and planes 1 and 2 are 0.
std::string Picture() {
    std::vector<std::string> rows;
    for (int r = 0; r < 100; ++r)
        for (int plane = 0; plane < 4; ++plane)
            rows.emplace_back(20, static_cast<char>(((r / 10) >> plane) & 1 ? 0xFF : 0));
    return mvtest::PictureBlockBytes(20, 100, PicturePalette(), 0xC5, rows);
}

std::string Archive() {
    const std::string text = mvtest::TextBlockBytes(30, mvtest::NumberedLines(40));
    mvtest::ArchiveBuilder b = mvtest::StandardArchive();
    b.entries = {
        {0, "Katalog", "", {}, "", ""},
        {1, "Fragebogen", "FRAGEBOG.TXT", {}, text, ""},
        {1, "Fragebogen ohne Daten", "FRAGEBOG.TXT", {}, "", ""},
        {1, "Veldtrop", "VELDTROP.TXT", {}, text, ""},
        {1, "Veldtrop ohne Daten", "VELDTROP.TXT", {}, "", ""},
        {1, "Ohne Daten", "LEER.TXT", {}, "", ""},
        {1, "Klein geschrieben", "klein.txt", {}, text, ""},
        {1, "Beides", "BILD.PCX.TXT", {}, text, ""},
        {1, "Weder noch", "NOTIZ.DOC", {}, text, ""},
        {1, "Ein Bild", "BILD.PCX", {}, Picture(), ""},
        {1, "Bild klein", "bild.pcx", {}, Picture(), ""},
    };
    // Fills the list up to 40 entries. The rebuild test reads 25 rows starting at entry 3, so
    // entries up to 27 have to exist.
    for (int k = 11; k < 40; ++k) b.entries.push_back({1, "Eintrag " + std::to_string(k), "", {}, "", ""});
    return b.Build();
}

struct DispatcherTest : ::testing::Test {
    void SetUp() override {
        rig.Load(Archive());
        rig.p.input.mousePresent = 1;
        mvtest::DrawBrowserLikeScreen(rig.p);
    }
    // Opens the entry with these inputs; true when the dispatcher returned by itself.
    bool Open(int16_t entry, std::vector<Input> inputs) {
        host.inputs = std::move(inputs);
        return !rig.Run([&] { mv::EntryDispatcher(rig.p, entry, top, shown); }).has_value();
    }
    uint8_t At(int x, int y) const { return mv::PixelColour(rig.m.vga, x, y); }
    // Must stay declared before host, which is constructed from it; members are initialised in the
    // order of declaration.
    mvtest::Rig rig;
    mvtest::StepHost host{rig};
    int16_t top = 3;
    // An arbitrary non-zero value, so that a reset to 0 can be told from a variable that was left
    // alone.
    int32_t shown = 4711;
};

// Nothing and PaneOnly both leave the screen untouched and share one branch of the check. What
// separates them is shownAfter: 4711 is kept for Nothing, while PaneOnly resets it to 0.
enum class Effect { Nothing, PaneOnly, Viewer, Special };

struct ClassCase {
    const char* what;
    int16_t entry;
    std::vector<Input> inputs;
    Effect effect;
    int32_t shownAfter;
};

// Each case gets its own rig, so no screen or palette carries over from the one before. The table
// pins down precedence: the two special names take effect even without data, an entry without data
// under another name does nothing at all, and lower-case extensions do not open a viewer.
TEST_F(DispatcherTest, Classification) {
    const Input esc = Input::Key("\x1B"), space = Input::Key(" ");
    const std::vector<ClassCase> cases = {
        {"FRAGEBOG.TXT", kFragebogen, {space, space, esc}, Effect::Special, 0},
        {"FRAGEBOG.TXT without data", kFragebogenEmpty, {space, space}, Effect::Special, 0},
        {"VELDTROP.TXT", kVeldtrop, {space, space, esc}, Effect::Special, 0},
        {"VELDTROP.TXT without data", kVeldtropEmpty, {space, space}, Effect::Special, 0},
        {"data position 0", kNoData, {}, Effect::Nothing, 4711},
        {"lower-case name", kLowerCase, {}, Effect::PaneOnly, 0},
        {"lower-case picture name", kLowerPicture, {}, Effect::PaneOnly, 0},
        {".TXT and .PCX", kBoth, {esc}, Effect::Viewer, 0},
        {"neither", kNeither, {}, Effect::PaneOnly, 0},
    };
    for (const ClassCase& c : cases) {
        mvtest::Rig r;
        r.Load(Archive());
        r.p.input.mousePresent = 1;
        mvtest::DrawBrowserLikeScreen(r.p);
        const auto before = r.m.vga.planes;
        mvtest::StepHost h{r};
        h.inputs = c.inputs;
        int16_t entry = c.entry, topPosition = 3;
        int32_t shownDescription = 4711;
        ASSERT_FALSE(
            r.Run([&] { mv::EntryDispatcher(r.p, entry, topPosition, shownDescription); }).has_value())
            << c.what;
        EXPECT_EQ(shownDescription, c.shownAfter) << c.what;
        EXPECT_EQ(topPosition, 3) << c.what;
        const auto colour = [&](int x, int y) { return mv::PixelColour(r.m.vga, x, y); };
        switch (c.effect) {
        case Effect::Nothing:
        case Effect::PaneOnly:
            EXPECT_EQ(h.retraces, 0) << c.what;
            EXPECT_TRUE(r.m.vga.planes == before) << c.what;
            break;
        case Effect::Viewer:
            EXPECT_EQ(h.next, c.inputs.size()) << c.what;
            EXPECT_EQ(colour(100, 10), 7) << c.what; // no rebuild: the title band is as it was
            EXPECT_EQ(colour(312, 200), 7) << c.what;
            EXPECT_EQ(colour(200, 300), 4) << c.what; // list gone
            break;
        case Effect::Special:
            EXPECT_GE(h.retraces, 64) << c.what;      // faded out and in again
            EXPECT_EQ(colour(100, 10), 1) << c.what;  // title picture drawn
            EXPECT_EQ(colour(100, 460), 8) << c.what; // button band drawn
            EXPECT_EQ(colour(0, 240), 7) << c.what;   // frame
            EXPECT_EQ(colour(200, 300), 4) << c.what; // red area, list gone
            // The number of inputs tells the two kinds of special entry apart: three when there is
            // a text to open and close, two when there is none. Changing the inputs in the table
            // therefore also changes which checks run.
            if (c.inputs.size() == 3) {
                EXPECT_EQ(h.next, 3u) << c.what;          // the text was opened and closed
                EXPECT_EQ(colour(312, 200), 7) << c.what; // the viewer restored the divider
            } else {
                EXPECT_EQ(colour(312, 200), 4) << c.what; // the divider stays missing
                EXPECT_EQ(r.p.pane.descriptionLayer, 0) << c.what;
                // The fade has to end with the hardware colours equal to the program's palette; a
                // fade in that stopped early would leave them darker.
                for (int i = 0; i < 16; ++i) EXPECT_EQ(mv::GetPaletteEntry(r.m, i), r.p.palette[i]) << c.what;
            }
            break;
        }
    }
}

// What the picture view showed at each wait for input.
struct PictureViewTest : DispatcherTest {
    // The base version has to run first, since it loads the archive and paints the screen. The
    // hook then adds one copy of the planes per wait, so the size of seen is also the number of
    // waits.
    void SetUp() override {
        DispatcherTest::SetUp();
        host.onWait = [this] { seen.push_back(rig.m.vga.planes); };
    }
    std::vector<std::array<std::array<uint8_t, mv::kPlaneSize>, 4>> seen;
};

TEST_F(PictureViewTest, PictureCentredWithItsPalette) {
    ASSERT_TRUE(Open(kPicture, {Input::Key("\x1B")}));
    ASSERT_EQ(seen.size(), 1u);
    // By now the screen holds the rebuilt browser. At() reads the rig's video memory, so the saved
    // picture is put back there first.
    rig.m.vga.planes = seen[0];
    // 160 x 100 pixels centred: x 240 to 399, y 190 to 289, ten bands of ten rows.
    EXPECT_EQ(At(239, 250), 0);
    EXPECT_EQ(At(240, 190), 0);
    // Row 200 is ten rows below the top edge at 190, hence band 1; row 289 is picture row 99,
    // hence band 9. At row 250 the picture has colour 6, so the 0 expected at x 239 proves where
    // the left edge lies.
    EXPECT_EQ(At(240, 200), 1);
    EXPECT_EQ(At(399, 289), 9);
    EXPECT_EQ(At(400, 289), 0);
    EXPECT_EQ(At(0, 0), 0);
}

TEST_F(PictureViewTest, KeysThatDrawTheLegendOrDoNothing) {
    struct KeyCase {
        std::string key;
        bool legend;
    };
    // The last key is the byte pair 0 and space, built from a list because a string made from a
    // literal would end at the zero byte. A plain space closes the view, so this case shows that
    // the second byte must not be taken for a key of its own.
    const std::vector<KeyCase> cases = {
        {"p", true},
        {"P", true},
        {"S", false},
        {"!", false},
        {"a", false},
        {"\x07", false},
        {"\x7F", false},
        {"\xE1", false},
        {ExtendedKey(scan::Up), false},
        {ExtendedKey(scan::F1), false},
        {ExtendedKey(scan::F4), false},
        {std::string{'\0', ' '}, false},
    };
    for (const KeyCase& c : cases) {
        mvtest::Rig r;
        r.Load(Archive());
        mvtest::DrawBrowserLikeScreen(r.p);
        mvtest::StepHost h{r};
        std::vector<std::array<std::array<uint8_t, mv::kPlaneSize>, 4>> planes;
        std::vector<mv::PaletteTable> palettes;
        h.onWait = [&] {
            planes.push_back(r.m.vga.planes);
            palettes.push_back(r.p.palette);
        };
        h.inputs = {Input::Key(c.key), Input::Key("\x1B")};
        int16_t entry = kPicture, topPosition = 3;
        int32_t shownDescription = 4711;
        ASSERT_FALSE(
            r.Run([&] { mv::EntryDispatcher(r.p, entry, topPosition, shownDescription); }).has_value());
        // One wait comes before the key and one after it. A key that closed the view would leave a
        // single snapshot, and planes[1] below would not exist.
        ASSERT_EQ(planes.size(), 2u) << "key " << int(static_cast<uint8_t>(c.key.back()))
                                     << " closed the view";
        EXPECT_EQ(palettes[0], PicturePalette());
        if (!c.legend) {
            EXPECT_TRUE(planes[1] == planes[0]) << int(static_cast<uint8_t>(c.key.back()));
            continue;
        }
        r.m.vga.planes = planes[1];
        EXPECT_EQ(mv::PixelColour(r.m.vga, 100, 462), 11);
        EXPECT_EQ(mv::PixelColour(r.m.vga, 100, 479), 11);
        // Sixteen fields of 40 pixels share the strip; the sample points run from x 35 for colour
        // 0 to x 635 for colour 15.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(mv::PixelColour(r.m.vga, 40 * i + 35, 470), i);
        // A plane row is 80 bytes, so the first 80 * 462 bytes are the rows above the strip.
        for (size_t plane = 0; plane < 4; ++plane) // the picture above the strip stays
            EXPECT_TRUE(std::equal(planes[1][plane].begin(), planes[1][plane].begin() + 80 * 462,
                                   planes[0][plane].begin()));
    }
}

TEST_F(PictureViewTest, ClosingKeysAndButtons) {
    std::vector<Input> closers;
    // Space and six control codes close the view, while \x07 and \x7F in the test above do not, so
    // control codes cannot be treated as one group.
    for (const char* k : {" ", "\r", "\x1B", "\b", "\t", "\x0B", "\x1F"}) closers.push_back(Input::Key(k));
    for (int b : {1, 2, 4, 3}) closers.push_back(Input::Click(300, 200, static_cast<uint16_t>(b)));
    for (const Input& in : closers) {
        mvtest::Rig r;
        r.Load(Archive());
        r.p.input.mousePresent = 1;
        mvtest::DrawBrowserLikeScreen(r.p);
        mvtest::StepHost h{r};
        // The Esc is a spare: it lets the run end even if the input under test fails to close the
        // view. A next of 1 below proves that it was not needed.
        h.inputs = {in, Input::Key("\x1B")};
        int16_t entry = kPicture, topPosition = 3;
        int32_t shownDescription = 4711;
        ASSERT_FALSE(
            r.Run([&] { mv::EntryDispatcher(r.p, entry, topPosition, shownDescription); }).has_value());
        EXPECT_EQ(h.next, 1u) << (in.key.empty() ? "button " + std::to_string(in.buttons) : "key " + in.key);
        EXPECT_EQ(shownDescription, 0);
    }
}

TEST_F(PictureViewTest, BrowserIsRebuiltWithTheSameRows) {
    // Set to 1 beforehand so that the 0 expected afterwards can only come from the rebuild.
    rig.p.pane.descriptionLayer = 1;
    ASSERT_TRUE(Open(kPicture, {Input::Key("\r")}));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(rig.p.pane.descriptionLayer, 0);
    EXPECT_EQ(rig.p.palette, mvtest::TestPalette());
    for (int i = 0; i < 16; ++i) EXPECT_EQ(mv::GetPaletteEntry(rig.m, i), rig.p.palette[i]);
    EXPECT_EQ(rig.m.vga.planeMask, 3);
    // The list has to start again at entry 3, the top row passed in. Row r lies at y 40 + 16 * r,
    // so the last one, entry 27, is at 424. Zero bytes in a title are compared as spaces, and the
    // text must be in planes 0 and 1 alike.
    for (int r = 0; r < 25; ++r) {
        std::string title;
        for (uint8_t ch : rig.p.archive.directory[static_cast<size_t>(3 + r)].title)
            title += ch == 0 ? ' ' : static_cast<char>(ch);
        EXPECT_EQ(mvtest::PlaneText(rig.p, 0, 40 + 16 * r, 1, 37), title) << r;
        EXPECT_EQ(mvtest::PlaneText(rig.p, 1, 40 + 16 * r, 1, 37), title) << r;
    }
    for (int y = 34; y <= 445; ++y) {
        for (int x = 2; x <= 311; ++x) {
            const uint8_t c = At(x, y);
            // Red 4 is plane 2 alone, and text in planes 0 and 1 on top of it gives 7. A 5 or 6
            // would mean that a letter reached just one of the two planes, and a 0 to 3 that the
            // red area has a hole.
            ASSERT_TRUE(c == 4 || c == 7) << x << "," << y;
        }
        EXPECT_EQ(At(312, y), 7);
        EXPECT_EQ(At(313, y), 7);
        EXPECT_EQ(At(320, y), 4);
        EXPECT_EQ(At(1, y), 7);
    }
    EXPECT_EQ(At(100, 10), 1);
    EXPECT_EQ(At(100, 460), 8);
}

TEST_F(PictureViewTest, LowerCaseSAndF2Export) {
    // Both keys must write the file under the entry's name and leave the view open, so the Esc
    // that follows is met by a second wait.
    for (const std::string& key : {std::string("s"), ExtendedKey(scan::F2)}) {
        mvtest::Rig r;
        r.Load(Archive());
        mvtest::DrawBrowserLikeScreen(r.p);
        mvtest::StepHost h{r};
        std::vector<std::array<std::array<uint8_t, mv::kPlaneSize>, 4>> planes;
        h.onWait = [&] { planes.push_back(r.m.vga.planes); };
        h.inputs = {Input::Key(key), Input::Key("\x1B")};
        int16_t entry = kPicture, topPosition = 3;
        int32_t shownDescription = 4711;
        ASSERT_FALSE(
            r.Run([&] { mv::EntryDispatcher(r.p, entry, topPosition, shownDescription); }).has_value());
        EXPECT_FALSE(r.ReadFile("BILD.PCX").empty()) << int(static_cast<uint8_t>(key.back()));
        ASSERT_EQ(planes.size(), 2u);
        EXPECT_TRUE(planes[1] == planes[0]) << "no message over the picture";
    }
}

} // namespace
