/*
 * Starts the whole program on a simulated machine with different command tails and checks which
 * option letters count as selected, whether the help page appears, and what is stored at startup.
 * Tests that need to get beyond the check for the archive write one first, because a missing file
 * ends the run before any option takes effect.
 */
#include "run/startup.hpp"

#include "support/rig.hpp"

#include <gtest/gtest.h>

namespace {

struct OptionCase {
    const char* tail;
    const char* selected; // letters among ? h c s m q that the tail selects
    bool helpPage;
};

class OptionLetters : public testing::TestWithParam<OptionCase> {};

TEST_P(OptionLetters, SelectAnywhereInTheLowerCasedTail) {
    mvtest::Rig rig;
    rig.WriteArchive("");
    rig.m.commandTail = GetParam().tail;
    EXPECT_TRUE(rig.Run([&] { mv::RunProgram(rig.p); }).has_value());
    // Letters are collected in the fixed order of the probe string, not of the tail, so "quick"
    // yields "cq" and "Q C M" yields "cmq".
    std::string selected;
    for (char letter : std::string("?hcsmq"))
        if (mv::OptionSelected(rig.p, letter)) selected += letter;
    EXPECT_EQ(selected, GetParam().selected);
    const bool help = rig.m.console.transcript.find("molti.van.Releases") != std::string::npos;
    EXPECT_EQ(help, GetParam().helpPage);
}

INSTANTIATE_TEST_SUITE_P(Tails, OptionLetters,
                         testing::Values(OptionCase{"quick", "cq", false}, OptionCase{"hallo", "h", true},
                                         OptionCase{"demo", "m", false}, OptionCase{"? s", "?s", true},
                                         OptionCase{"-S", "s", false}, OptionCase{"xsx", "s", false},
                                         OptionCase{"Q C M", "cmq", false}, OptionCase{"H", "h", true},
                                         OptionCase{"", "", false}));

TEST(Startup, OptionMLeavesThePointerDeviceUnused) {
    mvtest::Rig rig;
    rig.WriteArchive("");
    rig.m.commandTail = "m";
    rig.Run([&] { mv::RunProgram(rig.p); });
    EXPECT_EQ(rig.p.input.mousePresent, 0);
}

TEST(Startup, MissingArchiveComesFirstAndPrintsOneLine) {
    mvtest::Rig rig;
    // Asks for help without an archive: the transcript must hold the error line and nothing of the
    // help page.
    rig.m.commandTail = "?";
    EXPECT_EQ(rig.Run([&] { mv::RunProgram(rig.p); }), mv::ProgramEnd::Why::Error);
    EXPECT_EQ(rig.m.console.transcript,
              "Die Datendatei fehlt oder befindet sich nicht im aktuellen Verzeichnis!\n");
}

TEST(Startup, StartMinuteIsTheMinuteOfTheDay) {
    mvtest::Rig rig;
    // 13:07:59 is 47279 seconds, which is 787 full minutes. The 59 seconds check that the minute
    // is cut off and not rounded.
    rig.host.options.start_s = 13 * 3600 + 7 * 60 + 59;
    rig.WriteArchive("");
    rig.m.commandTail = "h";
    rig.Run([&] { mv::RunProgram(rig.p); });
    EXPECT_EQ(rig.p.run.startMinute, 13 * 60 + 7);
}

} // namespace
