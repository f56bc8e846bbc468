/*
 * Plays scripted input against mv::EpilepsyWarning and checks it through a record taken at each
 * retrace. The rig's hook stores time and colours, and keeps the screen at the first retrace, when
 * the text page is drawn, and at the 29th, when the pattern is. Script has to be called before
 * Run; the tests read the record afterwards. They share one timeline: records 0 to 27 are the
 * fade, the wait for input falls between 27 and 28, and the flashing starts at 28.
 */
#include "platform/cp437.hpp"
#include "screens/epilepsy_warning.hpp"

#include "archive/font.hpp"
#include "archive/palette.hpp"
#include "platform/keyboard.hpp"
#include "platform/vga.hpp"
#include "support/archive_builder.hpp"
#include "support/rig.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mv::cp437_literals;

namespace {

struct Seen {
    double at_s;
    std::array<mv::Rgb, 16> dac;
};

struct WarningRig : mvtest::Rig {
    WarningRig() {
        Load(mvtest::StandardArchive().Build());
        // Starts from black, so any colour in the record was set by the code under test.
        for (int i = 0; i < 16; ++i) mv::SetPaletteEntry(m, i, 0, 0, 0);
        host.onRetrace = [this](mv::Machine& machine) {
            seen.push_back({host.now_s, machine.vga.dac});
            if (seen.size() == 1) textPage = machine.vga;
            // Counts retraces from 1, after the record was added, so the default 0 never matches
            // and no key is pushed.
            if (keyAtRetrace == static_cast<long>(seen.size())) mv::PushKey(machine, "x");
            if (seen.size() == 29) pattern = machine.vga;
        };
    }
    void Script(const std::string& text) {
        std::vector<mv::ScriptCommand> commands;
        std::string error;
        // A failed ASSERT leaves just this function; the test itself would go on without a script.
        ASSERT_TRUE(mv::ParseScript(text, commands, error)) << error;
        host.SetScript(std::move(commands));
    }
    std::vector<Seen> seen;
    long keyAtRetrace = 0;
    mv::Vga textPage, pattern;
};

uint8_t Colour(const mv::Vga& vga, int x, int y) {
    return mv::PixelColour(vga, x, y);
}

mv::Rgb Grey(int v) {
    const auto g = static_cast<uint8_t>(v);
    return {g, g, g};
}

TEST(EpilepsyWarning, DrawsTheFramedTextAndFadesItIn) {
    WarningRig r;
    r.Script("idle\nkey Enter\nwait 0.5\nkey Esc\n");
    ASSERT_FALSE(r.Run([&] { mv::EpilepsyWarning(r.p); }));
    ASSERT_GT(r.seen.size(), 29u);

    // The expected page: the same texts drawn by themselves into plane 0.
    mvtest::Rig expected;
    expected.Load(mvtest::StandardArchive().Build());
    // With plane 0 alone selected the text comes out in colour 1, the value the comparison below
    // looks for.
    mv::SetPlaneMask(expected.m, 1);
    const std::vector<std::string> lines{
        "EPILEPSIE WARNUNG",
        "Bei einem  sehr kleinen Prozentsatz von Personen  kann es zu",
        mv::Utf8ToCp437("epileptischen Anfällen  kommen, wenn sie bestimmten Lichtre-"),
        "flexen oder  Lichtmustern ausgesetzt werden, denen man heute",
        mv::Utf8ToCp437("überall begegnet.  Auch Personen, die  zuvor noch nie  einen"),
        mv::Utf8ToCp437("Anfall hatten,  könnten an bisher  nicht erkannter Epilepsie"),
        "leiden. Konsultieren Sie sofort  Ihren Arzt,  wenn eines der",
        mv::Utf8ToCp437("folgenden  Symptome auftreten sollte:  Schwindelgefühl, Seh-"),
        mv::Utf8ToCp437("störung, Muskelzucken oder jegliche Art unkontrollierter Be-"),
        mv::Utf8ToCp437("wegung, Bewußtseinsverlust, Desorientierung oder Krämpfe."),
    };
    mv::DrawText(expected.p, 31, 145, lines[0]);
    for (size_t i = 1; i < lines.size(); ++i)
        mv::DrawText(expected.p, 10, 173 + 18 * static_cast<int>(i - 1), lines[i]);

    int textPixels = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // The frame is three pixels thick: x 38 to 40 and 599 to 601, y 132 to 134 and 345 to
            // 347.
            const bool frame =
                x >= 38 && x <= 601 && y >= 132 && y <= 347 && (x <= 40 || x >= 599 || y <= 134 || y >= 345);
            const uint8_t want = frame ? 2 : mv::PixelColour(expected.m.vga, x, y);
            ASSERT_EQ(Colour(r.textPage, x, y), want) << x << "," << y;
            if (want == 1) {
                ++textPixels;
                EXPECT_TRUE(x >= 80 && x <= 559 && y >= 145 && y <= 332) << x << "," << y;
            }
        }
    // Without a minimum, two blank text areas would also compare as equal.
    EXPECT_GT(textPixels, 1000);

    // 28 steps: v is 1 in record 0 and 55 in record 27. Colour 1, the text, rises as grey while
    // colour 2, the frame, rises as pure red.
    for (int v = 1, step = 0; v <= 55; v += 2, ++step) {
        EXPECT_EQ(r.seen[static_cast<size_t>(step)].dac[1], Grey(v)) << v;
        EXPECT_EQ(r.seen[static_cast<size_t>(step)].dac[2], (mv::Rgb{static_cast<uint8_t>(v), 0, 0})) << v;
    }
}

TEST(EpilepsyWarning, DrawsTheNestedPatternAndFlashesEveryTwoRetraces) {
    WarningRig r;
    // Gives the colours the warning does not use a recognisable value, so the end of the test can
    // show they were left alone.
    for (int i = 3; i < 16; ++i) mv::SetPaletteEntry(r.m, i, 5, 6, 7);
    r.Script("idle\nkey Enter\nwait 1\nkey Esc\n");
    ASSERT_FALSE(r.Run([&] { mv::EpilepsyWarning(r.p); }));

    // Five nested rectangles, each 64 pixels further in from the sides and 48 from top and bottom.
    // Opposite corners share a colour, neighbouring corners differ, and each level swaps the two:
    // level 1 starts at (64, 48) with colour 1, and the pixel to its left is still level 0 with
    // colour 0.
    for (int k = 0; k < 5; ++k) {
        const int x = 64 * k, y = 48 * k;
        const uint8_t c = static_cast<uint8_t>(k % 2);
        EXPECT_EQ(Colour(r.pattern, x, y), c) << k;
        EXPECT_EQ(Colour(r.pattern, 639 - x, y), 1 - c) << k;
        EXPECT_EQ(Colour(r.pattern, 639 - x, 479 - y), c) << k;
        EXPECT_EQ(Colour(r.pattern, x, 479 - y), 1 - c) << k;
        if (k > 0) { EXPECT_EQ(Colour(r.pattern, x - 1, y), 1 - c) << k; }
    }
    EXPECT_EQ(Colour(r.pattern, 319, 239), 0);
    EXPECT_EQ(Colour(r.pattern, 320, 239), 1);
    EXPECT_EQ(Colour(r.pattern, 320, 240), 0);
    EXPECT_EQ(Colour(r.pattern, 319, 240), 1);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_LE(Colour(r.pattern, x, y), 1) << x << "," << y;

    // After the 28 fade steps the flash phases follow, each held for two retraces, red first.
    const size_t flashes = r.seen.size() - 28;
    EXPECT_GE(flashes, 58u);
    // An even count means that the last phase was also held for its full two retraces, although
    // the key may arrive in between.
    EXPECT_EQ(flashes % 2, 0u);
    for (size_t n = 0; n < flashes; ++n) {
        const auto& dac = r.seen[28 + n].dac;
        // Records 0 and 1 are red, 2 and 3 white, 4 and 5 red again. The pattern itself stays as
        // drawn; the flashing comes from lighting colours 0 and 1 in turn.
        const bool red = (n / 2) % 2 == 0;
        EXPECT_EQ(dac[0], red ? (mv::Rgb{63, 0, 0}) : mv::Rgb{}) << n;
        EXPECT_EQ(dac[1], red ? mv::Rgb{} : Grey(63)) << n;
        EXPECT_EQ(dac[2], mv::Rgb{}) << n;
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.m.vga.dac[static_cast<size_t>(i)], mv::Rgb{}) << i;
    for (int i = 3; i < 16; ++i) EXPECT_EQ(r.m.vga.dac[static_cast<size_t>(i)], (mv::Rgb{5, 6, 7})) << i;
    EXPECT_TRUE(r.m.keyboard.keys.empty());
}

TEST(EpilepsyWarning, AKeyDuringTheFadeIsDiscardedAndTheTextWaits) {
    WarningRig r;
    // The fifth retrace lies inside the fade. Were this key kept, it would end the text page at
    // once and the gap checked below would be far shorter than two seconds.
    r.keyAtRetrace = 5;
    r.Script("idle\nwait 2\nkey Enter\nwait 0.5\nkey Esc\n");
    ASSERT_FALSE(r.Run([&] { mv::EpilepsyWarning(r.p); }));
    ASSERT_GT(r.seen.size(), 29u);
    // The text page stayed for the two seconds until the second key.
    EXPECT_GT(r.seen[28].at_s - r.seen[27].at_s, 2.0);
    EXPECT_GE(r.seen.size() - 28, 28u);
}

TEST(EpilepsyWarning, AHeldButtonKeepsTheTextUntilReleased) {
    WarningRig r;
    r.p.input.mousePresent = -1;
    // Pressing is not enough to leave the text page: the gap has to cover the 1.5 seconds until
    // the release.
    r.Script("idle\ndown left\nwait 1.5\nup left\nwait 0.5\nkey Esc\n");
    ASSERT_FALSE(r.Run([&] { mv::EpilepsyWarning(r.p); }));
    ASSERT_GT(r.seen.size(), 29u);
    EXPECT_GT(r.seen[28].at_s - r.seen[27].at_s, 1.5);
    EXPECT_GE(r.seen.size() - 28, 28u);
}

TEST(EpilepsyWarning, AButtonStopsTheFlashing) {
    WarningRig r;
    r.p.input.mousePresent = -1;
    // The button is never released here, so the press alone has to end the flashing. The upper
    // limit on the count shows that it does so promptly.
    r.Script("idle\nkey Enter\nwait 0.5\ndown right\n");
    ASSERT_FALSE(r.Run([&] { mv::EpilepsyWarning(r.p); }));
    const size_t flashes = r.seen.size() - 28;
    EXPECT_GE(flashes, 28u);
    EXPECT_LE(flashes, 34u);
    // The lit colour of the last phase went black.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.m.vga.dac[static_cast<size_t>(i)], mv::Rgb{}) << i;
}

TEST(EpilepsyWarning, WithoutAPointerDeviceOnlyKeysEndTheWaits) {
    WarningRig r;
    r.p.input.mousePresent = 0;
    // With no pointer device the held button must be ignored, so the text stays for the full
    // second until Enter.
    r.Script("idle\ndown left\nwait 1\nkey Enter\nwait 0.5\nkey Esc\n");
    ASSERT_FALSE(r.Run([&] { mv::EpilepsyWarning(r.p); }));
    ASSERT_GT(r.seen.size(), 29u);
    EXPECT_GT(r.seen[28].at_s - r.seen[27].at_s, 1.0);
    EXPECT_GE(r.seen.size() - 28, 28u);
}

} // namespace
