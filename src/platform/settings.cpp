/*
 * Builds the settings in layers: the defaults, then a text of key = value lines, then environment
 * variables, with later layers overriding earlier ones. Parsing, variable names, example file and
 * manual page all work from the table kSettings, so they agree on names and ranges. LoadSettings
 * finds the path, has the file read up to a size limit and passes the text to ReadSettings, which
 * opens no file itself. Bad input adds a warning and leaves the setting as it was; it does not
 * stop the program.
 */
#include "platform/settings.hpp"

#include "platform/native_files.hpp"
#include "platform/printable.hpp"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace mv {

namespace {

std::string_view Trim(std::string_view s) {
    const size_t start = s.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) return {};
    // Position start holds a character to keep, so the second search always finds one. For "  ab "
    // start is 2 and the last is 3, which gives a length of 2.
    return s.substr(start, s.find_last_not_of(" \t\r") - start + 1);
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for negative values, which bytes above 127 have where
    // char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// An empty result means the word is not understood, which differs from a valid false.
std::optional<bool> ParseSwitch(std::string_view value) {
    const std::string v = Lower(value);
    if (v == "1" || v == "yes" || v == "on" || v == "true") return true;
    if (v == "0" || v == "no" || v == "off" || v == "false") return false;
    return std::nullopt;
}

std::optional<int> ParseWhole(std::string_view value, int low, int high) {
    int n = 0;
    const auto r = std::from_chars(value.data(), value.data() + value.size(), n);
    // from_chars stops at the first character that is not part of the number, so "12x" is caught
    // by the end pointer, and a number too large for int by the error code. It skips no blanks and
    // takes no plus sign.
    if (r.ec != std::errc{} || r.ptr != value.data() + value.size() || n < low || n > high)
        return std::nullopt;
    return n;
}

// Applies one value; false when it is not one the setting takes.
bool Apply(Settings& s, const SettingDeclaration& d, std::string_view value) {
    // The declaration points to the member of Settings to write, so one function serves the whole
    // table. The member is written only after the value has passed its check, so a refused value
    // keeps the earlier one.
    switch (d.kind) {
    case SettingDeclaration::Kind::Switch:
        if (const auto b = ParseSwitch(value)) {
            s.*d.flag = *b;
            return true;
        }
        return false;
    case SettingDeclaration::Kind::Whole:
        if (const auto n = ParseWhole(value, d.low, d.high)) {
            s.*d.number = *n;
            return true;
        }
        return false;
    case SettingDeclaration::Kind::Word:
        // The stored number is the word's index in d.words, not its text: with low 0 the second
        // word stores 1. Only the value is lowered here, so the words in the table must be lower
        // case.
        for (int i = d.low; i <= d.high; ++i)
            if (Lower(value) == d.words[static_cast<size_t>(i)]) {
                s.*d.number = i;
                return true;
            }
        return false;
    }
    return false;
}

std::string KnownKeys() {
    std::string names;
    for (const SettingDeclaration& d : kSettings) names += (names.empty() ? "" : ", ") + std::string(d.name);
    return names;
}

// Warnings up to the cap; the rest are only counted.
struct Warnings {
    // The caller's own list, so warnings already in it, such as those from reading the file, count
    // towards the cap.
    std::vector<std::string>& lines;
    size_t more = 0;
    void Add(std::string line) {
        if (lines.size() < kMaxSettingWarnings)
            lines.push_back(std::move(line));
        else
            ++more;
    }
};

std::string BadValue(const SettingDeclaration& d, std::string_view value) {
    return Printable(value, kQuotedCharacters) + ": is not " + SettingRange(d) + "; ignored";
}

void ReadLine(Settings& s, std::string_view line, const std::string& where, Warnings& warnings) {
    // A # starts a comment anywhere in the line, so a value cannot contain one. Without a # find
    // returns npos and substr takes the whole line.
    const std::string_view text = Trim(line.substr(0, line.find('#')));
    if (text.empty()) return;
    // The first = divides the line, so in "a = b = c" the value is "b = c".
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        warnings.Add(where + "\"" + Printable(text, kQuotedCharacters) + "\" is not key = value; ignored");
        return;
    }
    const std::string name = Lower(Trim(text.substr(0, equals)));
    const std::string_view value = Trim(text.substr(equals + 1));
    // The name was lowered above, so keys match in either case as long as the table's names are
    // lower case. Lines are applied as they come, and of two valid ones with the same key the
    // later wins.
    for (const SettingDeclaration& d : kSettings)
        if (d.name == name) {
            if (!Apply(s, d, value)) warnings.Add(where + std::string(d.name) + " = " + BadValue(d, value));
            return;
        }
    warnings.Add(where + "unknown key \"" + Printable(name, kQuotedCharacters) + "\" (the keys are " +
                 KnownKeys() + "); ignored");
}

// Words wrapped into comment lines of at most 78 columns.
std::string CommentLines(const std::string& text) {
    std::string out, line = "#";
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        // The 1 is the space before the word: a line of 70 takes a word of 7, making 78, but a
        // word of 8 wraps. A line holding only # is not wrapped, so an overlong word gets a line
        // of its own and no bare # is written before it.
        if (line.size() > 1 && line.size() + 1 + word.size() > 78) {
            out += line + "\n";
            line = "#";
        }
        line += " " + word;
        start = end + 1;
    }
    return out + line + "\n";
}

// A plain hyphen may be typeset as a typographic one in a manual page; the escaped form stays the
// character a user can copy and type.
std::string ManText(std::string_view s) {
    std::string out;
    for (char c : s) out += c == '-' ? "\\-" : std::string(1, c);
    return out;
}

} // namespace

// Hyphens are not allowed in shell variable names, so a key such as "some-key" becomes
// MOLTIVAN_SOME_KEY.
std::string SettingVariable(const SettingDeclaration& d) {
    std::string v = "MOLTIVAN_";
    for (char c : d.name)
        v += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return v;
}

std::string SettingRange(const SettingDeclaration& d) {
    switch (d.kind) {
    case SettingDeclaration::Kind::Switch: return "1 or 0";
    case SettingDeclaration::Kind::Whole:
        return "a whole number from " + std::to_string(d.low) + " to " + std::to_string(d.high);
    case SettingDeclaration::Kind::Word: break;
    }
    std::string words;
    // Three words read "a, b or c". The test for the first comes before that for the last, so a
    // single word gets no separator.
    for (int i = d.low; i <= d.high; ++i)
        words += (i == d.low    ? ""
                  : i == d.high ? " or "
                                : ", ") +
                 std::string(d.words[static_cast<size_t>(i)]);
    return words;
}

std::string SettingsExampleFile() {
    std::string variables;
    for (const SettingDeclaration& d : kSettings)
        variables += (variables.empty() ? "" : ", ") + SettingVariable(d);
    std::string out =
        CommentLines("moltivan's settings: copy this file to ~/.config/moltivan/moltivan.conf (or to "
                     "$XDG_CONFIG_HOME/moltivan/moltivan.conf) and change what you like. Each key "
                     "also has an environment variable that overrides the file: " +
                     variables + ". A key left out keeps the original behaviour.");
    // The settings are written commented out with their defaults, so a fresh copy of the file
    // changes nothing until a # is removed.
    for (const SettingDeclaration& d : kSettings)
        out += "\n" + CommentLines(std::string(d.help) + " (" + SettingRange(d) + ").") + "#" +
               std::string(d.name) + " = " + std::string(d.defaultValue) + "\n";
    return out;
}

// Gives only the entries, for use inside a page that has its own heading. The .BR macro alternates
// bold and roman, so the key and its variable come out bold and the brackets between them roman.
std::string SettingsManPage() {
    std::string out;
    for (const SettingDeclaration& d : kSettings)
        out += ".TP\n.BR " + ManText(d.name) + " \" (\" " + SettingVariable(d) + " )\n" +
               std::string(d.help) + " (" + SettingRange(d) + "); default\n.BR " + ManText(d.defaultValue) +
               " .\n";
    return out;
}

Settings ReadSettings(std::string_view fileText, const std::string& fileName, const EnvLookup& env,
                      std::vector<std::string>& warningLines) {
    Settings s;
    Warnings warnings{warningLines};
    // Editors on some systems begin a UTF-8 file with a byte-order mark.
    if (fileText.substr(0, 3) == "\xEF\xBB\xBF") fileText.remove_prefix(3);
    const std::string shownName = Printable(fileName);
    int number = 0;
    while (!fileText.empty()) {
        const size_t end = fileText.find('\n');
        // Lines count from 1, and empty and comment lines count too, so the number matches what an
        // editor shows.
        ReadLine(s, fileText.substr(0, end), shownName + ":" + std::to_string(++number) + ": ", warnings);
        // A last line without a newline uses up the rest of the text, which ends the loop.
        fileText.remove_prefix(end == std::string_view::npos ? fileText.size() : end + 1);
    }
    for (const SettingDeclaration& d : kSettings) {
        const std::string variable = SettingVariable(d);
        const std::optional<std::string> value = env(variable);
        // An empty variable counts as unset and leaves the file's value in force.
        if (!value || value->empty()) continue;
        if (!Apply(s, d, Trim(*value))) warnings.Add(variable + "=" + BadValue(d, *value));
    }
    // Added straight to the list, since Add would only count it once the cap is reached.
    if (warnings.more > 0) warningLines.push_back(std::to_string(warnings.more) + " more warnings not shown");
    return s;
}

// Returns an empty path when the environment names no base folder; LoadSettings then reads no
// file.
std::string SettingsPath() {
#ifdef _WIN32
    // %APPDATA%\moltivan\moltivan.conf, the place of a user's settings that roam with the account.
    const char* appData = std::getenv("APPDATA");
    if (appData == nullptr || appData[0] == '\0') return {};
    return std::string(appData) + "\\moltivan\\moltivan.conf";
#endif
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative path is passed over in favour of HOME, as the XDG base directory rules ask.
    if (config != nullptr && config[0] == '/') return std::string(config) + "/moltivan/moltivan.conf";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return {};
    return std::string(home) + "/.config/moltivan/moltivan.conf";
}

// Returns the text that may be parsed, or an empty string after a problem, so the caller needs no
// error path.
std::string ReadSettingsFile(const std::string& path, std::vector<std::string>& warnings) {
    const std::string shown = Printable(path);
    // Opened without waiting for a writer, so that a FIFO cannot hold the start.
    const int fd = OpenForReading(path);
    if (fd < 0) {
        // A missing file is the ordinary case of a user without settings and brings no warning.
        if (errno == EISDIR)
            warnings.push_back(shown + ": is a folder, not a file; ignored");
        else if (errno != ENOENT)
            warnings.push_back(shown + ": cannot be read: " + std::strerror(errno) + "; ignored");
        return {};
    }
    std::string text;
    struct stat st {};
    // The check asks the open descriptor, not the path, so it concerns the very file that is read
    // below even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        warnings.push_back(shown + ": cannot be read: " + std::strerror(errno) + "; ignored");
    } else if (S_ISDIR(st.st_mode)) {
        warnings.push_back(shown + ": is a folder, not a file; ignored");
    } else if (!S_ISREG(st.st_mode)) {
        warnings.push_back(shown + ": is not a regular file; ignored");
    } else {
        // One byte more than the limit: only a file that is too large can fill it, and that is how
        // the excess is noticed without reading on.
        text.resize(kMaxSettingsFile + 1);
        size_t got = 0;
        // A read may return less than asked, so it is repeated until the buffer is full or the
        // file ends; one interrupted by a signal is tried again.
        while (got < text.size()) {
            const auto n = ::read(fd, text.data() + got, static_cast<unsigned>(text.size() - got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                warnings.push_back(shown + ": cannot be read: " + std::strerror(errno) + "; ignored");
                // What was read before the error is dropped, so half a file is not applied.
                got = 0;
                break;
            }
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        text.resize(got);
        if (got > kMaxSettingsFile) {
            warnings.push_back(shown + ": is larger than " + std::to_string(kMaxSettingsFile / 1024) +
                               " KB; the rest after its first " + std::to_string(kMaxSettingsFile / 1024) +
                               " KB is ignored");
            // A line cut in two would read as a wrong value.
            const size_t lastLineEnd = text.rfind('\n', kMaxSettingsFile - 1);
            // With the last newline inside the limit at index 99, the first 100 bytes stay,
            // newline included. Without one there is no complete line and nothing is kept.
            text.resize(lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1);
        }
    }
    ::close(fd);
    return text;
}

Settings LoadSettings(const char* program) {
    std::vector<std::string> warnings;
    const std::string path = SettingsPath();
    // Without a path the text is empty, but the environment variables still apply.
    const std::string text = path.empty() ? std::string() : ReadSettingsFile(path, warnings);
    const Settings s = ReadSettings(
        text, path,
        [](const std::string& name) -> std::optional<std::string> {
            const char* v = std::getenv(name.c_str());
            if (v == nullptr) return std::nullopt;
            // Copied at once, because a later change to the environment may invalidate the pointer
            // from getenv.
            return std::string(v);
        },
        warnings);
    // File and environment share one list, so their warnings are printed together in the order
    // they arose.
    for (const std::string& w : warnings) std::fprintf(stderr, "%s: %s\n", program, w.c_str());
    return s;
}

} // namespace mv
