#pragma once
// The extras a user may set outside the command tail: the settings file and its environment
// variables. Every default is the program as it always was.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

struct Settings {
    bool fullscreen = false;
    int scale = 0; // window factor at start; 0 lets the window fit the desktop
    int volume = 100;
    bool reduceFlashing = false;
};

// The value of an environment variable, or nothing when it is unset.
using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

// Reads `key = value` lines (# starts a comment) from fileText, named fileName in warnings, then
// lets each key's variable MOLTIVAN_KEY override it. An unknown key or a bad value adds one line to
// warnings and is ignored.
Settings ReadSettings(std::string_view fileText, const std::string& fileName, const EnvLookup& env,
                      std::vector<std::string>& warnings);

// $XDG_CONFIG_HOME/moltivan/moltivan.conf, or ~/.config/moltivan/moltivan.conf; empty without a home.
std::string SettingsPath();

// The settings of this user from the file and the environment; warnings go to standard error,
// each line starting with program.
Settings LoadSettings(const char* program);

} // namespace mv
