#include "platform/settings.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace mv {

namespace {

enum class Key { Fullscreen, Scale, Volume, ReduceFlashing };

struct KeyInfo {
    std::string_view name;
    std::string_view variable;
    Key key;
};

constexpr std::array<KeyInfo, 4> kKeys = {
    {{"fullscreen", "MOLTIVAN_FULLSCREEN", Key::Fullscreen},
     {"scale", "MOLTIVAN_SCALE", Key::Scale},
     {"volume", "MOLTIVAN_VOLUME", Key::Volume},
     {"reduce-flashing", "MOLTIVAN_REDUCE_FLASHING", Key::ReduceFlashing}}};

constexpr int kMaxScale = 8;

std::string_view Trim(std::string_view s) {
    const size_t start = s.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) return {};
    return s.substr(start, s.find_last_not_of(" \t\r") - start + 1);
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::optional<bool> ParseSwitch(std::string_view value) {
    const std::string v = Lower(value);
    if (v == "1" || v == "yes" || v == "on" || v == "true") return true;
    if (v == "0" || v == "no" || v == "off" || v == "false") return false;
    return std::nullopt;
}

std::optional<int> ParseWhole(std::string_view value, int low, int high) {
    int n = 0;
    const auto r = std::from_chars(value.data(), value.data() + value.size(), n);
    if (r.ec != std::errc{} || r.ptr != value.data() + value.size() || n < low || n > high)
        return std::nullopt;
    return n;
}

// Applies one value; the reason it is bad otherwise.
std::optional<std::string> Apply(Settings& s, Key key, std::string_view value) {
    switch (key) {
    case Key::Fullscreen:
    case Key::ReduceFlashing:
        if (const auto b = ParseSwitch(value)) {
            (key == Key::Fullscreen ? s.fullscreen : s.reduceFlashing) = *b;
            return std::nullopt;
        }
        return "is not 1 or 0 (yes/no, on/off, true/false)";
    case Key::Scale:
        if (const auto n = ParseWhole(value, 1, kMaxScale)) {
            s.scale = *n;
            return std::nullopt;
        }
        return "is not a whole factor from 1 to " + std::to_string(kMaxScale);
    case Key::Volume:
        if (const auto n = ParseWhole(value, 0, 100)) {
            s.volume = *n;
            return std::nullopt;
        }
        return "is not a whole number from 0 to 100";
    }
    return std::nullopt;
}

std::string KnownKeys() {
    std::string names;
    for (const KeyInfo& k : kKeys) names += (names.empty() ? "" : ", ") + std::string(k.name);
    return names;
}

} // namespace

Settings ReadSettings(std::string_view fileText, const std::string& fileName, const EnvLookup& env,
                      std::vector<std::string>& warnings) {
    Settings s;
    std::istringstream in{std::string(fileText)};
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::string_view text = Trim(std::string_view(line).substr(0, line.find('#')));
        if (text.empty()) continue;
        const std::string where = fileName + ":" + std::to_string(number) + ": ";
        const size_t equals = text.find('=');
        if (equals == std::string_view::npos) {
            warnings.push_back(where + "\"" + std::string(text) + "\" is not key = value; ignored");
            continue;
        }
        const std::string name = Lower(Trim(text.substr(0, equals)));
        const std::string_view value = Trim(text.substr(equals + 1));
        const KeyInfo* info = nullptr;
        for (const KeyInfo& k : kKeys)
            if (k.name == name) info = &k;
        if (info == nullptr) {
            warnings.push_back(where + "unknown key \"" + name + "\" (the keys are " + KnownKeys() +
                               "); ignored");
            continue;
        }
        if (const auto bad = Apply(s, info->key, value))
            warnings.push_back(where + std::string(info->name) + " = " + std::string(value) + ": " + *bad +
                               "; ignored");
    }
    for (const KeyInfo& k : kKeys) {
        const std::optional<std::string> value = env(std::string(k.variable));
        if (!value || value->empty()) continue;
        if (const auto bad = Apply(s, k.key, Trim(*value)))
            warnings.push_back(std::string(k.variable) + "=" + *value + ": " + *bad + "; ignored");
    }
    return s;
}

std::string SettingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/moltivan/moltivan.conf";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return {};
    return std::string(home) + "/.config/moltivan/moltivan.conf";
}

Settings LoadSettings(const char* program) {
    std::vector<std::string> warnings;
    std::string text;
    const std::string path = SettingsPath();
    if (!path.empty()) {
        std::ifstream file(path, std::ios::binary);
        if (file) {
            std::ostringstream all;
            all << file.rdbuf();
            if (file.bad())
                warnings.push_back(path + ": cannot be read; ignored");
            else
                text = all.str();
        }
    }
    const Settings s = ReadSettings(
        text, path,
        [](const std::string& name) -> std::optional<std::string> {
            const char* v = std::getenv(name.c_str());
            if (v == nullptr) return std::nullopt;
            return std::string(v);
        },
        warnings);
    for (const std::string& w : warnings) std::fprintf(stderr, "%s: %s\n", program, w.c_str());
    return s;
}

} // namespace mv
