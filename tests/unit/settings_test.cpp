/*
 * Feeds configuration text and a fake environment to mv::ReadSettings and compares the returned
 * settings and the collected warnings with what is expected. The table rows take the path file
 * text, then variable lookup, then warnings, so one run covers parsing, precedence and error text
 * together. The remaining tests look at the cap on warnings, at the escaping done by
 * mv::Printable, and at whether the declarations in mv::kSettings agree with the default values,
 * the example file, the man page and the README. The real environment is not consulted here,
 * because a lambda answers the lookups; the last test does read files from the source tree.
 */
#include "platform/settings.hpp"

#include "platform/printable.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Case {
    // Becomes the suffix of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores, as GoogleTest requires.
    const char* name;
    std::string file;
    std::map<std::string, std::string> env;
    mv::Settings want;
    std::vector<std::string> warnings; // each expected warning line contains this text
};

// The braces fill mv::Settings by position, so the order here must follow the order of its fields.
// Presenter and verbose have defaults, which lets rows that don't concern them leave them out.
mv::Settings With(bool fullscreen, int scale, int volume, bool reduceFlashing,
                  int presenter = mv::kPresenterAuto, bool verbose = false) {
    return {fullscreen, scale, volume, reduceFlashing, presenter, verbose};
}

// Written out by hand rather than taken from a default-constructed mv::Settings, so changing a
// default makes rows such as "Nothing" fail until this line follows.
const mv::Settings kDefaults = With(false, 0, 100, false);

class SettingsTable : public testing::TestWithParam<Case> {};

TEST_P(SettingsTable, GiveTheirEffectOrOneWarning) {
    const Case& c = GetParam();
    std::vector<std::string> warnings;
    // The name "moltivan.conf" is passed in as a label and comes back in front of the line number
    // in warnings, as in "moltivan.conf:2: unknown key". The content itself comes from the string,
    // not from disk.
    const mv::Settings s = mv::ReadSettings(
        c.file, "moltivan.conf",
        [&](const std::string& name) -> std::optional<std::string> {
            // A missing name gives nullopt and a present but empty one gives an empty string. The
            // two must stay apart here, since the row "EmptyVariableIsUnset" checks that
            // ReadSettings itself treats them alike.
            const auto it = c.env.find(name);
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        },
        warnings);
    EXPECT_EQ(s.fullscreen, c.want.fullscreen);
    EXPECT_EQ(s.scale, c.want.scale);
    EXPECT_EQ(s.volume, c.want.volume);
    EXPECT_EQ(s.reduceFlashing, c.want.reduceFlashing);
    EXPECT_EQ(s.presenter, c.want.presenter);
    EXPECT_EQ(s.verbose, c.want.verbose);
    // Must be an ASSERT: the loop below indexes c.warnings with the same i and would run past its
    // end if more warnings came than expected. The first warning is printed to show what was
    // unexpected.
    ASSERT_EQ(warnings.size(), c.warnings.size()) << (warnings.empty() ? "" : warnings[0]);
    for (size_t i = 0; i < warnings.size(); ++i) {
        EXPECT_NE(warnings[i].find(c.warnings[i]), std::string::npos) << warnings[i];
        // No control byte may reach a warning, line breaks included. The cast matters where char
        // is signed: the byte 0x9B would be negative there and fail the comparison, although this
        // check is meant for values below 32.
        for (char ch : warnings[i]) EXPECT_GE(static_cast<unsigned char>(ch), 32) << warnings[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsTable,
    testing::Values(
        Case{"Nothing", "", {}, kDefaults, {}},
        Case{"CommentsAndBlankLines", "# a comment\n\n   \n# fullscreen = 1\n", {}, kDefaults, {}},
        Case{"EveryKeyFromTheFile",
             "fullscreen = 1\nscale = 3\nvolume = 40\nreduce-flashing = yes\n",
             {},
             With(true, 3, 40, true),
             {}},
        Case{"SpacesCaseCrLfAndTrailingComments",
             "  FullScreen=on  # start big\r\nREDUCE-FLASHING\t=\tTrue\r\n",
             {},
             With(true, 0, 100, true),
             {}},
        Case{"SwitchesOff", "fullscreen = off\nreduce-flashing = 0\n", {}, kDefaults, {}},
        Case{"VolumeZeroMutes", "volume = 0\n", {}, With(false, 0, 0, false), {}},
        Case{"TheLastLineOfAKeyHolds", "scale = 2\nscale = 4\n", {}, With(false, 4, 100, false), {}},
        Case{"UnknownKey",
             "colour = blue\nscale = 2\n",
             {},
             With(false, 2, 100, false),
             {"moltivan.conf:1: unknown key \"colour\" (the keys are fullscreen, scale, volume, "
              "reduce-flashing, presenter, verbose, console)"}},
        Case{"NotKeyValue",
             "fullscreen\n",
             {},
             kDefaults,
             {"moltivan.conf:1: \"fullscreen\" is not key = value"}},
        Case{"VolumeOutOfRange",
             "volume = 101\n",
             {},
             kDefaults,
             {"volume = 101: is not a whole number from 0 to 100"}},
        Case{"VolumeNegative", "volume = -5\n", {}, kDefaults, {"from 0 to 100"}},
        Case{"VolumeNotANumber", "volume = loud\n", {}, kDefaults, {"from 0 to 100"}},
        Case{"ScaleZeroFitsTheDesktop", "scale = 3\nscale = 0\n", {}, kDefaults, {}},
        Case{"ScaleTooLarge", "scale = 9\n", {}, kDefaults, {"scale = 9: is not a whole number from 0 to 8"}},
        Case{"ScaleWithAFraction", "scale = 1.5\n", {}, kDefaults, {"from 0 to 8"}},
        Case{"PresenterAndVerbose",
             "presenter = Surface\nverbose = yes\n",
             {},
             With(false, 0, 100, false, mv::kPresenterSurface, true),
             {}},
        Case{"PresenterNotAWord", "presenter = vulkan\n", {}, kDefaults, {"is not auto, gpu or surface"}},
        Case{"ByteOrderMarkAndCrLf",
             "\xEF\xBB\xBFscale = 2\r\nvolume = 7\r\n",
             {},
             With(false, 2, 7, false),
             {}},
        Case{"ByteOrderMarkOnlyAtTheStart",
             "volume = 7\n\xEF\xBB\xBFscale = 2\n",
             {},
             With(false, 0, 7, false),
             {"moltivan.conf:2: unknown key"}},
        Case{"ANulDoesNotEndTheValue",
             std::string("scale = 2\0junk\n", 15),
             {},
             kDefaults,
             {"scale = 2\\x00junk: is not"}},
        Case{"ControlBytesAreShownNotSent",
             "volume = \x1b]0;owned\x07\x9b\xc2\x9b\n\x1b[2J\n",
             {},
             kDefaults,
             {"volume = \\x1B]0;owned\\x07\\x9B\\xC2\\x9B: is not", "\"\\x1B[2J\" is not key = value"}},
        Case{"ALongValueIsCut",
             "volume = " + std::string(5000, '9') + "\n",
             {},
             kDefaults,
             {"volume = " + std::string(60, '9') + "...: is not"}},
        Case{
            "SwitchNotASwitch", "fullscreen = maybe\n", {}, kDefaults, {"fullscreen = maybe: is not 1 or 0"}},
        Case{"EmptyValue", "reduce-flashing =\n", {}, kDefaults, {"is not 1 or 0"}},
        Case{"EachBadLineWarnsOnceAndTheGoodOnesHold",
             "volume = 300\nfoo = 1\nvolume = 20\n",
             {},
             With(false, 0, 20, false),
             {"moltivan.conf:1:", "moltivan.conf:2:"}},
        Case{"EnvironmentAlone",
             "",
             {{"MOLTIVAN_FULLSCREEN", "1"},
              {"MOLTIVAN_SCALE", "2"},
              {"MOLTIVAN_VOLUME", "55"},
              {"MOLTIVAN_REDUCE_FLASHING", "1"}},
             With(true, 2, 55, true),
             {}},
        Case{"EnvironmentOverridesTheFile",
             "fullscreen = 1\nvolume = 10\n",
             {{"MOLTIVAN_FULLSCREEN", "0"}, {"MOLTIVAN_VOLUME", "90"}},
             With(false, 0, 90, false),
             {}},
        Case{"EmptyVariableIsUnset",
             "volume = 10\n",
             {{"MOLTIVAN_VOLUME", ""}},
             With(false, 0, 10, false),
             {}},
        Case{"BadVariableKeepsTheFilesValue",
             "scale = 2\n",
             {{"MOLTIVAN_SCALE", "huge"}},
             With(false, 2, 100, false),
             {"MOLTIVAN_SCALE=huge: is not a whole number from 0 to 8; ignored"}},
        Case{"VariablesAreEscapedToo",
             "",
             {{"MOLTIVAN_PRESENTER", "\x1b[31mred"}},
             kDefaults,
             {"MOLTIVAN_PRESENTER=\\x1B[31mred: is not auto, gpu or surface"}}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(SettingsWarnings, StopAfterTenWithOneLineForTheRest) {
    std::string file;
    for (int i = 0; i < 2000; ++i) file += "volume = loud\n";
    std::vector<std::string> warnings;
    // This lookup reports every variable as unset, so the warnings can come from the file text
    // alone.
    mv::ReadSettings(
        file, "moltivan.conf", [](const std::string&) { return std::nullopt; }, warnings);
    ASSERT_EQ(warnings.size(), mv::kMaxSettingWarnings + 1);
    EXPECT_EQ(warnings[9].rfind("moltivan.conf:10: ", 0), 0u) << warnings[9];
    EXPECT_EQ(warnings.back(), "1990 more warnings not shown");
}

TEST(Printable, ShowsWhatATerminalWouldActOn) {
    // Each pair is input and expected output. Escaping works on bytes that are control characters
    // or not valid UTF-8, while well-formed text such as umlauts passes unchanged. The last input
    // needs its length of 3, or it would end at the NUL.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain text, ÄÖÜ ß €", "plain text, ÄÖÜ ß €"},
        {"\x1b[2J\x07\x7f", "\\x1B[2J\\x07\\x7F"},
        {"\xc2\x9b\xc2\xa0", "\\xC2\\x9B\xc2\xa0"}, // C1 CSI as UTF-8; a no-break space stays
        {"\xc0\xaf\xed\xa0\x80\xff", "\\xC0\\xAF\\xED\\xA0\\x80\\xFF"}, // overlong, surrogate, no UTF-8
        {"\xe2\x82", "\\xE2\\x82"},                                     // cut short
        {std::string("a\0b", 3), "a\\x00b"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(mv::Printable(in), want);
    // The limit counts input characters, not the length of the output: three control bytes with a
    // limit of 2 give two escapes of four characters each and then the dots. Input of exactly the
    // limit gets no dots.
    EXPECT_EQ(mv::Printable(std::string(61, 'x'), 60), std::string(60, 'x') + "...");
    EXPECT_EQ(mv::Printable(std::string(60, 'x'), 60), std::string(60, 'x'));
    EXPECT_EQ(mv::Printable("\x01\x02\x03", 2), "\\x01\\x02...");
}

// Binary mode keeps line ends as they are on disk, which the exact comparisons below depend on. A
// file that can't be opened yields an empty string, so the comparison fails instead of the read.
std::string SourceFile(const std::string& path) {
    std::ifstream in(std::filesystem::path(MOLTIVAN_SOURCE_DIR) / path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Each setting is declared once; its default, the example file and the man page follow from that.
TEST(SettingDeclarations, AreWhatTheDefaultsTheExampleAndTheManPageSay) {
    const mv::Settings defaults;
    std::string file;
    // Writes each declared default as a line of a configuration file and sends it through the real
    // parser. A default that its own key would reject therefore shows up as a warning.
    for (const mv::SettingDeclaration& d : mv::kSettings)
        file += std::string(d.name) + " = " + std::string(d.defaultValue) + "\n";
    std::vector<std::string> warnings;
    const mv::Settings s = mv::ReadSettings(
        file, "defaults", [](const std::string&) { return std::nullopt; }, warnings);
    EXPECT_TRUE(warnings.empty()) << warnings[0];
    for (const mv::SettingDeclaration& d : mv::kSettings) {
        // A declaration points to its field through one of two member pointers. A null flag means
        // the setting is a number, and then d.number is dereferenced, so it must be set.
        if (d.flag) {
            EXPECT_EQ(s.*d.flag, defaults.*d.flag) << d.name;
        } else {
            EXPECT_EQ(s.*d.number, defaults.*d.number) << d.name;
        }
        EXPECT_EQ(d.help.find('\n'), std::string_view::npos) << d.name;
    }
    // When a setting changes, write these two texts where the test reads them.
    EXPECT_EQ(SourceFile("packaging/moltivan.conf.example"), mv::SettingsExampleFile());
    const std::string man = SourceFile("packaging/man/moltivan.6");
    // The generated list stands between these two marks in the man page. The begin mark includes
    // its line break, so the compared text starts on the next line. With the marks at offsets 100
    // and 300, the 22 bytes of the first are skipped and 178 bytes from offset 122 are compared.
    // The subtraction counts on the end mark coming second.
    const std::string begin = "a test compares them.\n", end = ".\\\" End of the list.";
    const size_t from = man.find(begin), to = man.find(end);
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << "the man page lost its list's marks";
    EXPECT_EQ(man.substr(from + begin.size(), to - from - begin.size()), mv::SettingsManPage());
    const std::string readme = SourceFile("README.md");
    // The name has to appear in backquotes, so an ordinary word like "scale" in running text
    // doesn't count as documentation.
    for (const mv::SettingDeclaration& d : mv::kSettings)
        EXPECT_NE(readme.find("`" + std::string(d.name) + "`"), std::string::npos)
            << d.name << " is not in the README";
}

} // namespace
