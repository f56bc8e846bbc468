#include "platform/headless/headless_host.hpp"
#include "platform/keyboard.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct KeyCase {
    const char* name;
    std::string want; // empty: not a key
};

TEST(ScriptKeys, NamesMatchWithoutRegardToCaseAndCharactersStayThemselves) {
    const std::vector<KeyCase> cases = {
        {"Enter", "\r"},
        {"enter", "\r"},
        {"ENTER", "\r"},
        {"esc", "\x1B"},
        {"escape", "\x1B"},
        {"f1", mv::ExtendedKey(mv::scan::F1)},
        {"pgdn", mv::ExtendedKey(mv::scan::PageDown)},
        {"PGUP", mv::ExtendedKey(mv::scan::PageUp)},
        {"a", "a"},
        {"A", "A"},
        {"P", "P"},
        {"?", "?"},
        {"\xC3\xA4", "\x84"}, // a with umlaut, as code page 437
        {"Entr", ""},
        {"F5", ""},
        {"ab", ""},
    };
    for (const KeyCase& c : cases) {
        const auto key = mv::KeyFromName(c.name);
        if (c.want.empty())
            EXPECT_FALSE(key.has_value()) << c.name;
        else
            EXPECT_EQ(key.value_or("none"), c.want) << c.name;
    }
}

struct LineCase {
    std::string line;
    std::string message; // what the error says after the line's number and text
};

TEST(ScriptLines, ABadLineNamesItsNumberAndWhatWouldBeRight) {
    const std::vector<LineCase> cases = {
        {"jump 3", "the commands are key, type, mouse, down, up, click, wait, idle, snap"},
        {"Key Enter", "the commands are"},
        {"key Entr", "a key is one character or one of Enter Esc Space Backspace Tab F1 F2 F3 F4 Up Down"},
        {"key", "write key NAME"},
        {"mouse 1", "write mouse X Y"},
        {"mouse 1 x", "write mouse X Y"},
        {"down top", "write down left|right|middle"},
        {"click 1 2 top", "write click X Y [left|right|middle]"},
        {"wait soon", "write wait SECONDS"},
        {"wait -1", "write wait SECONDS"},
        {"idle now", "write idle"},
        {"snap a/b", "write snap NAME (a plain file name"},
        {"snap report", "and not final or report, which the runner writes itself"},
    };
    for (const LineCase& c : cases) {
        std::vector<mv::ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(mv::ParseScript("idle\n# fine\n" + c.line + "\n", commands, error)) << c.line;
        EXPECT_EQ(error,
                  "script line 3: cannot read \"" + c.line + "\"; " + error.substr(error.find("; ") + 2))
            << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << ": " << error;
    }
}

// Any blank that splits words counts as one before the first word: a line of vertical tabs, form
// feeds or carriage returns is blank, and a command after them reads as without them.
TEST(ScriptLines, LinesOfAnyBlanksAreBlankAndAnyBlanksMayLeadACommand) {
    std::vector<mv::ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(
        mv::ParseScript("key a\n\v\n\f \r\n\r\r\n \v# note\n\vtype Hallo Welt\n\t\fkey b\n", commands, error))
        << error;
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].text, "a");
    EXPECT_EQ(commands[1].kind, mv::ScriptCommand::Kind::Type);
    EXPECT_EQ(commands[1].text, "Hallo Welt");
    EXPECT_EQ(commands[2].text, "b");
    EXPECT_EQ(commands[2].line, 7);
}

TEST(ScriptLines, ButtonNamesMatchWithoutRegardToCase) {
    std::vector<mv::ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(mv::ParseScript("down Left\nup RIGHT\nclick 3 4 Middle\n", commands, error)) << error;
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].button, 1);
    EXPECT_EQ(commands[1].button, 2);
    EXPECT_EQ(commands[2].button, 4);
}

// The man page and the README describe every verb of the script, as the error text names them.
TEST(ScriptLines, TheManPageAndTheReadmeNameEveryVerb) {
    const auto read = [](const char* path) {
        std::ifstream in(std::string(MOLTIVAN_SOURCE_DIR) + "/" + path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string man = read("packaging/man/moltivan-headless.6"), readme = read("README.md");
    ASSERT_FALSE(man.empty());
    ASSERT_FALSE(readme.empty());
    for (const mv::ScriptVerb& v : mv::ScriptVerbs()) {
        const std::string name(v.name);
        const bool inMan = man.find("\n.BI " + name + " ") != std::string::npos ||
                           man.find("\n.B " + name + "\n") != std::string::npos ||
                           man.find("\" " + name + " \"") != std::string::npos;
        EXPECT_TRUE(inMan) << name << " is not an entry of the man page's script section";
        EXPECT_NE(readme.find("`" + name), std::string::npos) << name << " is not in the README";
    }
}

// The fuzz session's dictionary holds every verb and key name, so that mutations write commands
// that read; its seed session reads whole, since the fuzz target drops a line it cannot read.
TEST(ScriptLines, TheFuzzDictionaryHasEveryWordAndTheFuzzSessionReads) {
    const auto read = [](const char* path) {
        std::ifstream in(std::string(MOLTIVAN_SOURCE_DIR) + "/" + path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string dict = read("fuzz/session.dict"), session = read("fuzz/session.txt");
    ASSERT_FALSE(dict.empty());
    for (const mv::ScriptVerb& v : mv::ScriptVerbs()) {
        const std::string name(v.name);
        const bool found = dict.find("\n\"" + name + " \"\n") != std::string::npos ||
                           dict.find("\n\"" + name + "\"\n") != std::string::npos;
        EXPECT_TRUE(found) << name << " is not in fuzz/session.dict";
    }
    for (std::string_view name : mv::ScriptKeyNames())
        EXPECT_NE(dict.find("\n\"" + std::string(name) + "\"\n"), std::string::npos)
            << name << " is not in fuzz/session.dict";
    std::vector<mv::ScriptCommand> commands;
    std::string error;
    EXPECT_TRUE(mv::ParseScript(session, commands, error)) << error;
    EXPECT_GT(commands.size(), 20u);
}

} // namespace
