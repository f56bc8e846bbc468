/*
 * Checks what happens when the program closes: the screen fades, an end picture may be shown for
 * three seconds, and the cleared console receives a line about the time spent. The message is
 * tested on its own first, then through a rig that sets the clock and the starting minute, runs
 * the closing sequence and measures it in virtual seconds. A callback on each retrace notes
 * whether the end picture appeared, because it is gone once the sequence returns.
 */
#include "archive/palette.hpp"
#include "input/pointer.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse_driver.hpp"
#include "platform/vga.hpp"
#include "run/closing.hpp"
#include "support/archive_builder.hpp"
#include "support/rig.hpp"

#include <gtest/gtest.h>

namespace {

using mv::TimeSpentMessage;

// Covers the borders between the three forms: up to 1 minute, 2 to 60 minutes, and from 61 on
// hours with the remainder, so 65 gives 1 and 5. A full 60 still counts as minutes. The comparison
// is exact, down to the capital letter that differs between the last two forms.
TEST(Closing, MessageForTheSpentMinutes) {
    const std::string hurry = "Der hat's aber eilig...";
    EXPECT_EQ(TimeSpentMessage(0), hurry);
    EXPECT_EQ(TimeSpentMessage(1), hurry);
    EXPECT_EQ(TimeSpentMessage(2), "Danke, dass Sie uns 2 Minuten Ihrer Zeit gewidmet haben...");
    EXPECT_EQ(TimeSpentMessage(45), "Danke, dass Sie uns 45 Minuten Ihrer Zeit gewidmet haben...");
    EXPECT_EQ(TimeSpentMessage(60), "Danke, dass Sie uns 60 Minuten Ihrer Zeit gewidmet haben...");
    EXPECT_EQ(TimeSpentMessage(61),
              "Danke, dass Sie uns 1 Stunden und 1 Minuten ihrer Zeit gewidmet haben...");
    EXPECT_EQ(TimeSpentMessage(65),
              "Danke, dass Sie uns 1 Stunden und 5 Minuten ihrer Zeit gewidmet haben...");
    EXPECT_EQ(TimeSpentMessage(120),
              "Danke, dass Sie uns 2 Stunden und 0 Minuten ihrer Zeit gewidmet haben...");
    EXPECT_EQ(TimeSpentMessage(1439),
              "Danke, dass Sie uns 23 Stunden und 59 Minuten ihrer Zeit gewidmet haben...");
}

// Load comes after the clock is set, and the run values are written after Load. The clock has to
// be fixed before Close, which measures from it.
struct ClosingRig : mvtest::Rig {
    // The clock at `now_s` seconds since midnight, the run started at minute `startMinute`.
    ClosingRig(double now_s, int startMinute, const std::string& commandLine) {
        host.options.start_s = now_s;
        Load(mvtest::StandardArchive().Build());
        p.run.startMinute = static_cast<int16_t>(startMinute);
        p.run.commandLine = commandLine;
        // The callback keeps a pointer to this rig, so a rig must not be copied or moved once
        // built.
        host.onRetrace = [this](mv::Machine& machine) {
            // The end picture is one colour 9 block centred at row 172.
            if (machine.vga.mode == mv::DisplayMode::Graphics && mv::PixelColour(machine.vga, 320, 190) == 9)
                pictureShown = true;
        };
    }
    // Runs the closing sequence; the first console row and the virtual seconds it took.
    std::string Close() {
        const double before = host.now_s;
        // The sequence has to end the program by itself; an end through an error or through idling
        // fails the test.
        EXPECT_EQ(Run([&] { mv::ClosingSequence(p); }), mv::ProgramEnd::Why::Program);
        seconds = host.now_s - before;
        const std::string rows = mv::ConsoleRowsUtf8(m.console);
        return rows.substr(0, rows.find('\n'));
    }
    // Once set it stays set, so a single retrace with the picture on screen is enough.
    bool pictureShown = false;
    double seconds = 0;
};

TEST(Closing, PrintsTheTimeSpentInTheClearedConsole) {
    struct Case {
        double now_s;
        int startMinute;
        std::string line;
    };
    // Whole minutes are compared and seconds dropped: 13:00:01 is minute 780, which is 61 after
    // 719 and 60 after 720. Across midnight the difference is negative, 10 - 1430 = -1420, and a
    // day of 1440 minutes makes it 20.
    const Case cases[] = {
        {12 * 3600.0 + 30, 720, "Der hat's aber eilig..."},
        {12 * 3600.0 + 59, 719, "Der hat's aber eilig..."},
        {13 * 3600.0 + 1, 719, "Danke, dass Sie uns 1 Stunden und 1 Minuten ihrer Zeit gewidmet haben..."},
        {13 * 3600.0 + 1, 720, "Danke, dass Sie uns 60 Minuten Ihrer Zeit gewidmet haben..."},
        {14 * 3600.0, 720, "Danke, dass Sie uns 2 Stunden und 0 Minuten ihrer Zeit gewidmet haben..."},
        // Across midnight: 23:50 to 00:10.
        {10 * 60.0, 23 * 60 + 50, "Danke, dass Sie uns 20 Minuten Ihrer Zeit gewidmet haben..."},
        {30.0, 23 * 60 + 59, "Der hat's aber eilig..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ClosingRig rig(c.now_s, c.startMinute, "q");
        EXPECT_EQ(rig.Close(), c.line);
        EXPECT_EQ(rig.m.vga.mode, mv::DisplayMode::Text);
        EXPECT_EQ(rig.m.console.cells[0].attr, 0x07);
    }
}

TEST(Closing, OptionQSkipsTheEndPicture) {
    // The letter counts at any place in the command line, here as the second character.
    ClosingRig rig(12 * 3600.0, 720, "xq");
    rig.Close();
    EXPECT_FALSE(rig.pictureShown);
    EXPECT_EQ(rig.host.retraces, 32); // the fade-out alone
}

TEST(Closing, EndPictureStaysThreeSeconds) {
    ClosingRig rig(12 * 3600.0, 720, "");
    rig.Close();
    EXPECT_TRUE(rig.pictureShown);
    // Three fades of 32 retraces each. The three-second wait adds nothing to this count.
    EXPECT_EQ(rig.host.retraces, 3 * 32);
    // The fades take 96 / 60 = 1.6 seconds, so the whole lasts about 4.6 and must fall between 4.5
    // and 4.8.
    EXPECT_GE(rig.seconds, 3 * 32 / 60.0 + 3.0 - 0.1);
    EXPECT_LE(rig.seconds, 3 * 32 / 60.0 + 3.0 + 0.2);
}

TEST(Closing, EndPictureWaitGoesOnAcrossMidnight) {
    // Starts 1.5 seconds before midnight, so the day's seconds begin again at 0 during the
    // sequence. A wait for a plain reading beyond 86400 would not end.
    ClosingRig rig(24 * 3600.0 - 1.5, 23 * 60 + 59, "");
    rig.Close();
    EXPECT_TRUE(rig.pictureShown);
    EXPECT_GE(rig.seconds, 3 * 32 / 60.0 + 3.0 - 0.1);
    EXPECT_LE(rig.seconds, 3 * 32 / 60.0 + 3.0 + 0.2);
}

TEST(Closing, KeyOrButtonEndsTheEndPictureAtOnce) {
    {
        ClosingRig rig(12 * 3600.0, 720, "");
        mv::PushKey(rig.m, "x"); // typed during the fade-out, it stays in the buffer
        rig.Close();
        EXPECT_TRUE(rig.pictureShown);
        // Leaves room for the three fades but not for the wait.
        EXPECT_LE(rig.seconds, 3 * 32 / 60.0 + 0.1);
        // The key that ended the wait has been taken out of the buffer too.
        EXPECT_FALSE(mv::KeyWaiting(rig.m));
    }
    {
        ClosingRig rig(12 * 3600.0, 720, "");
        mv::ResetPointer(rig.p);
        mv::MousePress(rig.m.mouse, 1); // held down while the picture fades in
        rig.Close();
        EXPECT_TRUE(rig.pictureShown);
        EXPECT_LE(rig.seconds, 3 * 32 / 60.0 + 0.1);
    }
}

} // namespace
