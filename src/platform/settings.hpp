#pragma once
// The extras a user may set outside the command tail: the settings file and its environment
// variables. Every default is the program as it always was.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

// How the window's pictures reach the screen; the words of the `presenter` setting, in order.
enum PresenterWish : int { kPresenterAuto, kPresenterGpu, kPresenterSurface };

// Where the text console is shown; the words of the `console` setting, in order.
enum ConsoleWish : int { kConsoleAuto, kConsoleWindow, kConsoleTerminal };

struct Settings {
    bool fullscreen = false;
    int scale = 0; // window factor at start; 0 lets the window fit the desktop
    int volume = 100;
    bool reduceFlashing = false;
    int presenter = kPresenterAuto;
    bool verbose = false;
    int console = kConsoleAuto;
};

// One setting: its key in the file (the variable is MOLTIVAN_ and the key in capitals, - as _),
// what it takes, its default as a user writes it, and one line of help. The example file and the man
// page's list of settings are made from these.
struct SettingDeclaration {
    enum class Kind { Switch, Whole, Word };
    std::string_view name;
    Kind kind;
    std::string_view defaultValue;
    std::string_view help;
    bool Settings::*flag = nullptr;  // a switch
    int Settings::*number = nullptr; // a whole number from low to high, or the index of a word
    int low = 0, high = 0;
    std::array<std::string_view, 3> words{};
};

using SD = SettingDeclaration;
inline constexpr std::array<SettingDeclaration, 7> kSettings = {{
    {"fullscreen", SD::Kind::Switch, "0", "Start the graphics screen in full screen; Alt+Enter toggles it",
     &Settings::fullscreen},
    {"scale", SD::Kind::Whole, "0",
     "The window at start as a whole factor of 640 x 480, where 0 lets it fit the desktop; one too large for "
     "the desktop is lowered to what fits, with a warning",
     nullptr, &Settings::scale, 0, 8},
    {"volume", SD::Kind::Whole, "100", "The volume of the tones; 0 mutes them", nullptr, &Settings::volume, 0,
     100},
    {"reduce-flashing", SD::Kind::Switch, "0",
     "Calmer flashing: the epilepsy warning's pattern and the system check's monitor flicker change at "
     "most twice a second and never flash the whole screen white",
     &Settings::reduceFlashing},
    {"presenter",
     SD::Kind::Word,
     "auto",
     "How the window reaches the screen: gpu draws through the graphics card, surface scales in the "
     "program, auto takes gpu only on a real graphics device",
     nullptr,
     &Settings::presenter,
     0,
     2,
     {"auto", "gpu", "surface"}},
    {"verbose", SD::Kind::Switch, "0", "Notes on standard error about how the window is shown",
     &Settings::verbose},
    {"console",
     SD::Kind::Word,
     "auto",
     "Where the text console is shown: window draws it in the program's window, terminal in the "
     "terminal the program was started from, auto takes the terminal when standard input and output "
     "are one and the window otherwise",
     nullptr,
     &Settings::console,
     0,
     2,
     {"auto", "window", "terminal"}},
}};

// MOLTIVAN_ and the key in capitals, with - as _.
std::string SettingVariable(const SettingDeclaration& d);
// What a setting takes, as its help and its warnings say it: "1 or 0", "from 0 to 100", ...
std::string SettingRange(const SettingDeclaration& d);
// The commented example file and the man page's list of settings, made from the declarations.
std::string SettingsExampleFile();
std::string SettingsManPage();

// The value of an environment variable, or nothing when it is unset.
using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

// At most this many warnings are given, then one line says how many more there were.
inline constexpr size_t kMaxSettingWarnings = 10;

// Reads `key = value` lines (# starts a comment) from fileText, named fileName in warnings, then
// lets each key's variable override it. An unknown key or a bad value adds one line to warnings
// and is ignored; the lines show control bytes as \xNN and cut a long value short.
Settings ReadSettings(std::string_view fileText, const std::string& fileName, const EnvLookup& env,
                      std::vector<std::string>& warnings);

// $XDG_CONFIG_HOME/moltivan/moltivan.conf, or ~/.config/moltivan/moltivan.conf; empty without a home.
std::string SettingsPath();

// The settings file is read up to this size; the rest is ignored with a warning.
inline constexpr size_t kMaxSettingsFile = 64 * 1024;

// The text of the settings file at path, read without waiting and without bound: only a regular
// file, at most kMaxSettingsFile bytes (up to its last whole line). Nothing and no warning when
// there is no such file; one warning for a file that cannot be read.
std::string ReadSettingsFile(const std::string& path, std::vector<std::string>& warnings);

// The settings of this user from the file and the environment; warnings go to standard error,
// each line starting with program.
Settings LoadSettings(const char* program);

} // namespace mv
