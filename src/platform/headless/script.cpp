/*
 * Turns the text of a script into the commands that HeadlessHost plays. ParseScript cuts it into
 * lines, finds the first word of each in kVerbs and lets that entry's reader check the rest and
 * fill a ScriptCommand. A reader only says yes or no; LineError then words the message from the
 * same table, so that parsing, help and errors agree on the verbs. Verbs must be in lower case,
 * while names of keys and buttons may be in any case.
 */
#include "platform/cp437.hpp"
#include "platform/files.hpp"
#include "platform/headless/headless_host.hpp"
#include "platform/keyboard.hpp"
#include "platform/printable.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <span>
#include <sstream>
#include <utility>

namespace mv {

namespace {

// A key is either the character in first or, when first is 0, the scan code in second, which
// KeyFromName hands to ExtendedKey.
struct NamedKey {
    std::string_view name;
    char first;
    uint8_t second;
};

// The order here is the order in the error text and in ScriptKeyNames. Esc and Escape are two
// spellings of the same key.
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

// The whole text must be the number: "12x" stops at the x and is refused, as are "+5" and a value
// too large for an int. A minus sign is accepted.
bool ParseInt(std::string_view text, int& out) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc{} && r.ptr == text.data() + text.size();
}

bool ParseSeconds(const std::string& text, double& out) {
    std::istringstream in(text);
    in >> out;
    // Reaching the end of the text rules out trailing characters: "2s" reads as 2 but leaves the
    // s, so it is refused.
    return !in.fail() && in.eof() && out >= 0;
}

// Named keys are matched without regard to case; a single character stays itself.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter because tolower is undefined for the negative values a plain char can have.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The values are single bits, as the host tests them against the mask in m.mouse.buttons. An
// unknown name leaves out unchanged.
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

// Every name brings its own leading blank, so LineError can append the list straight after "one
// of".
std::string KeyNames() {
    std::string names;
    for (const NamedKey& k : kNamedKeys) names += " " + std::string(k.name);
    return names;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

using WordList = std::vector<std::string>;

// A blank can only be given as Space, since Words never yields a word made of blanks.
bool ReadKey(const std::string&, const WordList& w, ScriptCommand& c) {
    if (w.size() != 2) return false;
    const auto key = KeyFromName(w[1]);
    if (key) c.text = *key;
    return key.has_value();
}

// Works on the line instead of the words, to keep blanks inside and after the text. The 5 is
// "type" and one separator, so "type a  b" gives "a  b" with both blanks. The conversion matters
// to RunScript, which makes one key of each byte.
bool ReadType(const std::string& line, const WordList&, ScriptCommand& c) {
    if (line.size() <= 5) return false;
    c.text = Utf8ToCp437(line.substr(5));
    return true;
}

// Needs at least three words; the callers check the size first.
bool ReadPosition(const WordList& w, ScriptCommand& c) {
    return ParseInt(w[1], c.x) && ParseInt(w[2], c.y);
}

bool ReadMouse(const std::string&, const WordList& w, ScriptCommand& c) {
    return w.size() == 3 && ReadPosition(w, c);
}

bool ReadButton(const std::string&, const WordList& w, ScriptCommand& c) {
    return w.size() == 2 && ParseButton(w[1], c.button);
}

// Without a fourth word the button stays at the default of ScriptCommand, 1, which is left.
bool ReadClick(const std::string&, const WordList& w, ScriptCommand& c) {
    return (w.size() == 3 || w.size() == 4) && ReadPosition(w, c) &&
           (w.size() == 3 || ParseButton(w[3], c.button));
}

bool ReadWait(const std::string&, const WordList& w, ScriptCommand& c) {
    return w.size() == 2 && ParseSeconds(w[1], c.wait_s);
}

bool ReadIdle(const std::string&, const WordList& w, ScriptCommand&) {
    return w.size() == 1;
}

// The runner's own final.png and report.txt must not be overwritten by a snapshot; the names are
// refused in any case, for file systems that do not tell cases apart.
bool IsSnapName(std::string_view name) {
    return IsPlainFileName(name) && !SameName(name, "final") && !SameName(name, "report");
}

bool ReadSnap(const std::string&, const WordList& w, ScriptCommand& c) {
    if (w.size() != 2 || !IsSnapName(w[1])) return false;
    c.text = w[1];
    return true;
}

// Ties a verb to its kind and its reader. A new verb needs an entry in kVerbs and a case in
// RunScript; the lists and messages follow by themselves.
struct VerbReader {
    ScriptVerb verb;
    ScriptCommand::Kind kind;
    bool (*read)(const std::string& line, const WordList& words, ScriptCommand& c);
};

using K = ScriptCommand::Kind;
constexpr std::array<VerbReader, 9> kVerbs = {{
    {{"key", "key NAME"}, K::Key, ReadKey},
    {{"type", "type TEXT"}, K::Type, ReadType},
    {{"mouse", "mouse X Y"}, K::Mouse, ReadMouse},
    {{"down", "down left|right|middle"}, K::Down, ReadButton},
    {{"up", "up left|right|middle"}, K::Up, ReadButton},
    {{"click", "click X Y [left|right|middle]"}, K::Click, ReadClick},
    {{"wait", "wait SECONDS"}, K::Wait, ReadWait},
    {{"idle", "idle"}, K::Idle, ReadIdle},
    {{"snap", "snap NAME (a plain file name: no /, \\ or control characters, not . or .., and not final "
              "or report, which the runner writes itself)"},
     K::Snap,
     ReadSnap},
}};

// Built at compile time with static lifetime, so the span that ScriptVerbs returns stays valid.
constexpr std::array<ScriptVerb, kVerbs.size()> kVerbList = [] {
    std::array<ScriptVerb, kVerbs.size()> list{};
    for (size_t i = 0; i < kVerbs.size(); ++i) list[i] = kVerbs[i].verb;
    return list;
}();

std::string VerbNames() {
    std::string names;
    for (const VerbReader& v : kVerbs) names += (names.empty() ? "" : ", ") + std::string(v.verb.name);
    return names;
}

// Why a line does not read: the commands, the key names or how the command is written.
std::string LineError(int number, const std::string& line, const WordList& w, const VerbReader* verb) {
    std::string error = "script line " + std::to_string(number) + ": cannot read \"" +
                        Printable(line, kQuotedCharacters) + "\"; ";
    if (!verb) return error + "the commands are " + VerbNames();
    // With exactly two words the form was right and the name unknown, so the names help more; "key
    // a b" gets the usage instead.
    if (verb->kind == K::Key && w.size() == 2) return error + "a key is one character or one of" + KeyNames();
    return error + "write " + std::string(verb->verb.usage);
}

} // namespace

std::optional<std::string> KeyFromName(std::string_view name) {
    for (const NamedKey& k : kNamedKeys)
        if (name.size() > 1 && SameName(k.name, name))
            return k.first ? std::string(1, k.first) : ExtendedKey(k.second);
    // Converted first, so that a character of several UTF-8 bytes can still count as a single key.
    const std::string cp = Utf8ToCp437(name);
    // Control codes are refused, and the cast keeps bytes from 128 up from comparing as negative.
    // A '?' counts only if the name was "?" itself, not when the conversion produced it from
    // something else.
    if (cp.size() == 1 && static_cast<uint8_t>(cp[0]) >= 32 && (cp[0] != '?' || name == "?")) return cp;
    return std::nullopt;
}

std::span<const ScriptVerb> ScriptVerbs() {
    return kVerbList;
}

std::span<const std::string_view> ScriptKeyNames() {
    // Static, because the returned span points into it after the call.
    static constexpr std::array<std::string_view, kNamedKeys.size()> names = [] {
        std::array<std::string_view, kNamedKeys.size()> list{};
        for (size_t i = 0; i < kNamedKeys.size(); ++i) list[i] = kNamedKeys[i].name;
        return list;
    }();
    return names;
}

// Appends to out without clearing it; on an error the commands of the lines before remain there.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>& out, std::string& error) {
    std::istringstream in{std::string(text)};
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines count too, so that the number in a message matches the file.
        ++number;
        // Lines ending in CR LF would otherwise leave the CR in typed text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The blanks between words are all those that split them, so that no line is blank here and
        // without words there.
        const size_t start = line.find_first_not_of(" \t\v\f\r");
        if (start == std::string::npos || line[start] == '#') continue;
        // ReadType counts from the start of the line, so the indent has to go: "  type hi" becomes
        // "type hi".
        line.erase(0, start);
        const WordList w = Words(line);
        const VerbReader* verb = nullptr;
        for (const VerbReader& v : kVerbs)
            if (v.verb.name == w[0]) verb = &v;
        ScriptCommand c;
        c.line = number;
        if (verb) c.kind = verb->kind;
        if (!verb || !verb->read(line, w, c)) {
            error = LineError(number, line, w, verb);
            return false;
        }
        out.push_back(std::move(c));
    }
    return true;
}

} // namespace mv
