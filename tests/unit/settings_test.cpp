#include "platform/settings.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* name;
    std::string file;
    std::map<std::string, std::string> env;
    mv::Settings want;
    std::vector<std::string> warnings; // each expected warning line contains this text
};

mv::Settings With(bool fullscreen, int scale, int volume, bool reduceFlashing) {
    return {fullscreen, scale, volume, reduceFlashing};
}

const mv::Settings kDefaults = With(false, 0, 100, false);

class SettingsTable : public testing::TestWithParam<Case> {};

TEST_P(SettingsTable, GiveTheirEffectOrOneWarning) {
    const Case& c = GetParam();
    std::vector<std::string> warnings;
    const mv::Settings s = mv::ReadSettings(
        c.file, "moltivan.conf",
        [&](const std::string& name) -> std::optional<std::string> {
            const auto it = c.env.find(name);
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        },
        warnings);
    EXPECT_EQ(s.fullscreen, c.want.fullscreen);
    EXPECT_EQ(s.scale, c.want.scale);
    EXPECT_EQ(s.volume, c.want.volume);
    EXPECT_EQ(s.reduceFlashing, c.want.reduceFlashing);
    ASSERT_EQ(warnings.size(), c.warnings.size()) << (warnings.empty() ? "" : warnings[0]);
    for (size_t i = 0; i < warnings.size(); ++i) {
        EXPECT_NE(warnings[i].find(c.warnings[i]), std::string::npos) << warnings[i];
        EXPECT_EQ(warnings[i].find('\n'), std::string::npos) << warnings[i];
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
              "reduce-flashing)"}},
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
        Case{"ScaleZero", "scale = 0\n", {}, kDefaults, {"scale = 0: is not a whole factor from 1 to 8"}},
        Case{"ScaleTooLarge", "scale = 9\n", {}, kDefaults, {"from 1 to 8"}},
        Case{"ScaleWithAFraction", "scale = 1.5\n", {}, kDefaults, {"from 1 to 8"}},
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
             {"MOLTIVAN_SCALE=huge: is not a whole factor from 1 to 8; ignored"}}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

} // namespace
