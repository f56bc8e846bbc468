#include "platform/cp437.hpp"
#include "platform/files.hpp"
#include "platform/headless/headless_host.hpp"
#include "platform/keyboard.hpp"
#include "platform/printable.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <sstream>
#include <utility>

namespace mv {

namespace {

struct NamedKey {
    std::string_view name;
    char first;
    uint8_t second;
};

constexpr std::array<NamedKey, 18> kNamedKeys = {{{"Enter", 13, 0},
                                                  {"Esc", 27, 0},
                                                  {"Space", 32, 0},
                                                  {"Backspace", 8, 0},
                                                  {"Tab", 9, 0},
                                                  {"F1", 0, scan::F1},
                                                  {"F2", 0, scan::F2},
                                                  {"F3", 0, scan::F3},
                                                  {"F4", 0, scan::F4},
                                                  {"Up", 0, scan::Up},
                                                  {"Down", 0, scan::Down},
                                                  {"Left", 0, scan::Left},
                                                  {"Right", 0, scan::Right},
                                                  {"Home", 0, scan::Home},
                                                  {"End", 0, scan::End},
                                                  {"PgUp", 0, scan::PageUp},
                                                  {"PgDn", 0, scan::PageDown},
                                                  {"Escape", 27, 0}}};

bool ParseInt(std::string_view text, int& out) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc{} && r.ptr == text.data() + text.size();
}

bool ParseSeconds(const std::string& text, double& out) {
    std::istringstream in(text);
    in >> out;
    return !in.fail() && in.eof() && out >= 0;
}

// Named keys are matched without regard to case; a single character stays itself.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool ParseButton(std::string_view name, uint16_t& out) {
    if (SameName(name, "left"))
        out = 1;
    else if (SameName(name, "right"))
        out = 2;
    else if (SameName(name, "middle"))
        out = 4;
    else
        return false;
    return true;
}

std::string KeyNames() {
    std::string names;
    for (const NamedKey& k : kNamedKeys) names += " " + std::string(k.name);
    return names;
}

// What a command looks like, for the message about a line that does not read.
std::string_view Usage(std::string_view verb) {
    constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kUsages = {{
        {"key", "key NAME"},
        {"type", "type TEXT"},
        {"mouse", "mouse X Y"},
        {"down", "down left|right|middle"},
        {"up", "up left|right|middle"},
        {"click", "click X Y [left|right|middle]"},
        {"wait", "wait SECONDS"},
        {"idle", "idle"},
        {"snap", "snap NAME (a plain file name: no /, \\ or control characters, not . or .., and not final "
                 "or report, which the runner writes itself)"},
    }};
    for (const auto& [name, usage] : kUsages)
        if (name == verb) return usage;
    return {};
}

// The runner's own final.png and report.txt must not be overwritten by a snapshot; the names are
// refused in any case, for file systems that do not tell cases apart.
bool IsSnapName(std::string_view name) {
    return IsPlainFileName(name) && !SameName(name, "final") && !SameName(name, "report");
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

} // namespace

std::optional<std::string> KeyFromName(std::string_view name) {
    for (const NamedKey& k : kNamedKeys)
        if (name.size() > 1 && SameName(k.name, name))
            return k.first ? std::string(1, k.first) : ExtendedKey(k.second);
    const std::string cp = Utf8ToCp437(name);
    if (cp.size() == 1 && static_cast<uint8_t>(cp[0]) >= 32 && (cp[0] != '?' || name == "?")) return cp;
    return std::nullopt;
}

bool ParseScript(std::string_view text, std::vector<ScriptCommand>& out, std::string& error) {
    std::istringstream in{std::string(text)};
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        line.erase(0, start);
        const std::vector<std::string> w = Words(line);
        ScriptCommand c;
        c.line = number;
        bool ok = true;
        const std::string& verb = w[0];
        using K = ScriptCommand::Kind;
        if (verb == "key" && w.size() == 2) {
            c.kind = K::Key;
            const auto key = KeyFromName(w[1]);
            ok = key.has_value();
            if (ok) c.text = *key;
        } else if (verb == "type" && line.size() > 5) {
            c.kind = K::Type;
            c.text = Utf8ToCp437(line.substr(5));
        } else if (verb == "mouse" && w.size() == 3) {
            c.kind = K::Mouse;
            ok = ParseInt(w[1], c.x) && ParseInt(w[2], c.y);
        } else if ((verb == "down" || verb == "up") && w.size() == 2) {
            c.kind = verb == "down" ? K::Down : K::Up;
            ok = ParseButton(w[1], c.button);
        } else if (verb == "click" && (w.size() == 3 || w.size() == 4)) {
            c.kind = K::Click;
            ok = ParseInt(w[1], c.x) && ParseInt(w[2], c.y) && (w.size() == 3 || ParseButton(w[3], c.button));
        } else if (verb == "wait" && w.size() == 2) {
            c.kind = K::Wait;
            ok = ParseSeconds(w[1], c.wait_s);
        } else if (verb == "idle" && w.size() == 1) {
            c.kind = K::Idle;
        } else if (verb == "snap" && w.size() == 2 && IsSnapName(w[1])) {
            c.kind = K::Snap;
            c.text = w[1];
        } else {
            ok = false;
        }
        if (!ok) {
            error = "script line " + std::to_string(number) + ": cannot read \"" +
                    Printable(line, kQuotedCharacters) + "\"; ";
            const std::string_view usage = Usage(verb);
            if (usage.empty())
                error += "the commands are key, type, mouse, down, up, click, wait, idle, snap";
            else if (verb == "key" && w.size() == 2)
                error += "a key is one character or one of" + KeyNames();
            else
                error += "write " + std::string(usage);
            return false;
        }
        out.push_back(std::move(c));
    }
    return true;
}

} // namespace mv
