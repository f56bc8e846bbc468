// The core reaches files, clocks, the terminal, SDL and the browser only through src/platform/, and
// each folder of src/ includes only the layers below it (the layer table of docs/design.md).

#include "design_page.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One ban: pattern is searched in each line of blanked code, what is the name printed in the
// finding, and instead follows it after "; use ". The two char pointers are not owned, so they
// must point at string literals or other text that outlives the rule.
struct Rule {
    const char* what;
    std::regex pattern;
    const char* instead;
};

// Headers whose only use in this program would be a file, clock, terminal, SDL or browser call.
const std::regex& ForbiddenInclude() {
    // The pattern must match the header name through to its closing quote or bracket, so <time.h>
    // is caught while <timer.h> is not. SDL, emscripten and sys/ take any rest, and the second
    // alternative finds SDL headers below another folder.
    static const std::regex r(
        R"(^\s*#\s*include\s*[<"]\s*(SDL[^>"]*|[^>"]*/SDL[^>"]*|emscripten[^>"]*|filesystem|fstream|iostream|chrono|ctime|time\.h|)"
        R"(sys/[^>"]*|unistd\.h|termios\.h|fcntl\.h|dirent\.h)\s*[>"])");
    return r;
}

// Builds the list on the first call and hands out the same vector afterwards, since compiling the
// expressions again for each scanned line would be slow.
const std::vector<Rule>& ForbiddenCalls() {
    static const std::vector<Rule> rules = [] {
        std::vector<Rule> r;
        // Whole words only: the \b on both sides keeps fopenCount from matching fopen and snprintf
        // from matching printf, while std::fopen still matches because a colon is not a word
        // character.
        const auto words = [&r](std::initializer_list<const char*> list, const char* instead) {
            for (const char* word : list)
                r.push_back({word, std::regex(std::string(R"(\b)") + word + R"(\b)"), instead});
        };
        constexpr const char* kFiles = "platform/files.hpp (DataFile, OutputFile)";
        constexpr const char* kConsole = "platform/console.hpp (ConsolePrint)";
        constexpr const char* kClock = "platform/timing.hpp (SecondsSinceMidnight, Pause, WaitRetrace)";
        constexpr const char* kHost = "platform/host.hpp: only a host talks to the terminal, SDL or the "
                                      "environment";
        words({"fopen", "freopen", "fread", "fwrite", "fseek", "fseeko", "ftell", "ftello", "fclose",
               "fflush", "fgets", "fputs", "fgetc", "fputc", "tmpfile", "ifstream", "ofstream", "fstream",
               "filebuf"},
              kFiles);
        words({"fprintf", "printf", "vprintf", "puts", "putchar", "getchar", "scanf"}, kConsole);
        words({"isatty", "termios", "tcgetattr", "tcsetattr", "ioctl", "getenv", "setenv", "SDL_Init"},
              kHost);
        words({"gettimeofday", "clock_gettime", "localtime", "localtime_r", "gmtime", "mktime", "usleep",
               "nanosleep", "sleep_for", "sleep_until"},
              kClock);
        // From here on the names need more context than a word boundary gives. This one also
        // catches an alias such as namespace fs = std::filesystem, where no call is made yet.
        r.push_back({"std::filesystem", std::regex(R"(\bstd\s*::\s*filesystem\b)"), kFiles});
        r.push_back({"std::chrono", std::regex(R"(\bchrono\s*::)"), kClock});
        r.push_back({"std::cout/cerr/cin", std::regex(R"(\bstd\s*::\s*(cout|cerr|clog|cin)\b)"), kConsole});
        // The character before time must not be a word character, a dot, > or a colon. So
        // m.time(3) and p->time() pass, and "= time(nullptr)" is caught through the blank before
        // it. The excluded colon also hides std::time(, which is why a separate rule for it
        // follows below.
        r.push_back({"time(", std::regex(R"((^|[^\w.>:])time\s*\()"), kClock});
        r.push_back({"clock(", std::regex(R"((^|[^\w.>:])clock\s*\()"), kClock});
        r.push_back({"std::time/clock", std::regex(R"(\bstd\s*::\s*(time|clock)\s*\()"), kClock});
        r.push_back({"SDL_", std::regex(R"(\bSDL_\w+)"), kHost});
        return r;
    }();
    return rules;
}

// A quick first test of a line, since most lines hold none of the names.
const std::regex& AnyForbiddenCall() {
    // Plain substrings without word boundaries, so one entry covers several rules: printf also
    // lets fprintf and vprintf through, and time covers localtime and mktime. Each name in
    // ForbiddenCalls must contain one of these pieces. A new rule whose name contains none would
    // never be tried, because Findings skips the line first.
    static const std::regex any(
        R"(fopen|freopen|fread|fwrite|fseek|ftell|fclose|fflush|fgets|fputs|fgetc|fputc|printf|puts|putchar|)"
        R"(getchar|scanf|tmpfile|fstream|filebuf|isatty|termios|tcgetattr|tcsetattr|ioctl|gettimeofday|)"
        R"(clock|time|sleep|getenv|setenv|SDL_|filesystem|chrono|cout|cerr|clog|cin)");
    return any;
}

// The source with comments and string and character literals blanked, line breaks kept.
std::string CodeOnly(const std::string& source) {
    // One pass with i as the read position. Each branch consumes a whole comment or literal, so a
    // quote inside a comment or a // inside a string cannot start something of its own. The kept
    // line breaks make the line numbers of the result fit the raw source.
    std::string out;
    out.reserve(source.size());
    size_t i = 0;
    const size_t n = source.size();
    while (i < n) {
        const char c = source[i];
        if (c == '/' && i + 1 < n && source[i + 1] == '/') {
            while (i < n && source[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && source[i + 1] == '*') {
            i += 2;
            while (i < n && !(source[i] == '*' && i + 1 < n && source[i + 1] == '/')) {
                if (source[i] == '\n') out += '\n';
                ++i;
            }
            i += 2;
            // One blank stands for the whole comment, so the words on either side of it do not run
            // together into a new name.
            out += ' ';
        } else if (c == 'R' && i + 1 < n && source[i + 1] == '"' &&
                   (i == 0 || !std::isalnum(static_cast<unsigned char>(source[i - 1])))) {
            // A raw string ends only at its own delimiter. For R"re(x)re" the text between the
            // quote and the parenthesis is re, so the end searched for is )re" and a plain quote
            // inside the literal does not stop it.
            const size_t open = source.find('(', i + 2);
            if (open == std::string::npos) break;
            const std::string close = ")" + source.substr(i + 2, open - i - 2) + "\"";
            const size_t end = source.find(close, open);
            for (size_t k = i; k < std::min(n, end == std::string::npos ? n : end + close.size()); ++k)
                if (source[k] == '\n') out += '\n';
            // An unterminated raw string swallows the rest of the source; otherwise reading goes
            // on right after the closing quote.
            i = end == std::string::npos ? n : end + close.size();
            out += "\"\"";
        } else if (c == '"' || c == '\'') {
            // A backslash skips two characters, so an escaped quote does not end the literal. The
            // quote in c decides which character closes it: '"' becomes '' and does not open a
            // string.
            ++i;
            while (i < n && source[i] != c && source[i] != '\n') i += source[i] == '\\' ? 2 : 1;
            ++i;
            out += c;
            out += c;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// One line per finding: "line: what".
std::vector<std::string> Findings(const std::string& source) {
    // Two passes over the same source. Includes are read from the raw text, because CodeOnly would
    // blank a quoted header name; calls are read from the blanked text, so that comments and
    // strings do not count.
    std::vector<std::string> found;
    std::istringstream raw(source);
    std::string line;
    for (int number = 1; std::getline(raw, line); ++number)
        if (std::regex_search(line, ForbiddenInclude()))
            found.push_back(std::to_string(number) + ": " + line +
                            "; use platform/ instead (files.hpp, "
                            "timing.hpp, host.hpp)");
    std::istringstream code(CodeOnly(source));
    for (int number = 1; std::getline(code, line); ++number) {
        if (!std::regex_search(line, AnyForbiddenCall())) continue;
        // No stop at the first hit: a line that breaks several rules gives one finding for each of
        // them.
        for (const Rule& rule : ForbiddenCalls())
            if (std::regex_search(line, rule.pattern))
                found.push_back(std::to_string(number) + ": " + rule.what + "; use " + rule.instead);
    }
    return found;
}

// Which folder of src/ may include which: the layer table of docs/design.md. A folder may always
// include its own headers; a new folder gets a row there.
const std::vector<design_page::LayerRow>& Layers() {
    // The page is read and parsed once per process. LayerOf returns pointers into this vector,
    // which stay valid because it is static and const.
    static const std::vector<design_page::LayerRow> layers =
        design_page::LayerRows(design_page::ReadText(fs::path(MOLTIVAN_SOURCE_DIR) / "docs/design.md"));
    return layers;
}

// Exact match of the folder name, so platform/sdl needs a row of its own and does not fall back to
// platform. Returns nullptr for a folder without a row.
const design_page::LayerRow* LayerOf(const std::string& folder) {
    for (const design_page::LayerRow& l : Layers())
        if (folder == l.folder) return &l;
    return nullptr;
}

// Cuts at the last slash: "platform/sdl/sdl_host.cpp" gives "platform/sdl". A name without a
// slash, such as "program.hpp", gives the empty string, which stands for src/ itself. Paths must
// use forward slashes.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Findings "line: ..." for the project includes of one file at path (relative to src/).
std::vector<std::string> LayerFindings(const std::string& path, const std::string& source) {
    std::vector<std::string> found;
    const std::string folder = FolderOf(path);
    const std::string shown = folder.empty() ? "src/" : "src/" + folder + "/";
    const design_page::LayerRow* layer = LayerOf(folder);
    if (!layer) return {"0: " + shown + " has no row in the layer table; add one to docs/design.md"};
    // Matches quoted includes only; system headers in angle brackets have no layer and are the
    // business of Findings.
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::istringstream raw(source);
    std::string line;
    for (int number = 1; std::getline(raw, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string target = m[1].str(), targetFolder = FolderOf(target);
        if (targetFolder == folder) continue;
        // An entry of mayInclude is either a folder, which allows the headers directly in it, or
        // the path of a single header. Both are compared as whole strings.
        bool allowed = false;
        for (const std::string& may : layer->mayInclude)
            allowed = allowed || may == targetFolder || may == target;
        if (allowed) continue;
        // Spells out what the row allows for the message, with the empty folder name shown as
        // src/.
        std::string may;
        for (const std::string& f : layer->mayInclude)
            may += (may.empty() ? "" : ", ") + (f.empty() ? "src/" : f);
        found.push_back(std::to_string(number) + ": includes " + target + "; " + shown + " may use " +
                        (may.empty() ? "only its own headers" : may) + " - " + layer->instead);
    }
    return found;
}

TEST(PlatformBoundary, ScannerFlagsWhatItShould) {
    struct Case {
        const char* source;
        bool flagged;
    };
    // The rows with false are near misses: names in comments, in plain and raw strings, as part of
    // a longer word, or called as a member. The rows with true include spaced-out directives and
    // std:: spellings.
    const Case cases[] = {
        {"#include <SDL2/SDL.h>", true},
        {"#include \"SDL.h\"", true},
        {"  #  include <fstream>", true},
        {"#include <filesystem>", true},
        {"#include <chrono>", true},
        {"#include <termios.h>", true},
        {"#include <sys/time.h>", true},
        {"#include <emscripten.h>", true},
        {"#include <emscripten/html5.h>", true},
        {"#include \"platform/files.hpp\"", false},
        {"#include <string>", false},
        {"std::FILE* f = std::fopen(name, \"rb\");", true},
        {"std::ifstream in(path);", true},
        {"auto now = std::chrono::steady_clock::now();", true},
        {"namespace fs = std::filesystem;", true},
        {"long t = time(nullptr);", true},
        {"long t = std::time(nullptr);", true},
        {"if (isatty(0)) {}", true},
        {"struct termios t;", true},
        {"std::cout << x;", true},
        {"printf(\"%d\", x);", true},
        {"const char* e = getenv(\"HOME\");", true},
        {"SDL_Delay(5);", true},
        {"// fopen here is only a comment", false},
        {"/* std::chrono::seconds */ int x;", false},
        {"const char* s = \"time(\";", false},
        {"const char* s = R\"(fopen(\"x\"))\";", false},
        {"char c = '\"'; int fopenCount = 0;", false},
        {"double pause_s = m.time(3); int startTime(); int n = snprintf(b, 4, \"x\");", false},
        {"void Pause(Machine& m, double pause_s);", false},
        {"int32_t ReadDataAt(DataFile& file);", false},
    };
    // Asks only whether there is a finding at all, not which rule gave it.
    for (const Case& c : cases) EXPECT_EQ(!Findings(c.source).empty(), c.flagged) << c.source;
}

TEST(PlatformBoundary, CoreOutsideThePlatformUsesOnlyThePlatform) {
    const fs::path source = fs::path(MOLTIVAN_SOURCE_DIR) / "src";
    const fs::path platform = source / "platform";
    ASSERT_TRUE(fs::is_directory(platform)) << source;
    int scanned = 0;
    std::vector<std::string> problems;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file()) continue;
        const fs::path& path = entry.path();
        const std::string ext = path.extension().string();
        if (ext != ".cpp" && ext != ".hpp" && ext != ".h" && ext != ".cc" && ext != ".inc") continue;
        // Seen from the platform folder, src/run/browser.cpp is "../run/browser.cpp" while a file
        // inside it has no leading "..". Files inside are skipped, since they are the ones that
        // may call the system.
        const auto relative = fs::relative(path, platform);
        if (!relative.empty() && *relative.begin() != "..") continue;
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ++scanned;
        for (const std::string& f : Findings(text.str()))
            problems.push_back(fs::relative(path, source).string() + ":" + f);
    }
    // A wrong source path or extension filter would find no problems in no files; the minimum
    // count keeps such a run from passing.
    EXPECT_GT(scanned, 10);
    std::string report;
    for (const std::string& p : problems) report += p + "\n";
    EXPECT_TRUE(problems.empty()) << report;
}

TEST(LayerTable, FlagsAPlantedIncludeAndNamesWhatToUseInstead) {
    const auto planted = LayerFindings("viewers/text_viewer.cpp", "#include \"archive/font.hpp\"\n"
                                                                  "#include \"run/description_pane.hpp\"\n");
    ASSERT_EQ(planted.size(), 1u);
    EXPECT_NE(planted[0].find("2: includes run/description_pane.hpp"), std::string::npos) << planted[0];
    EXPECT_NE(planted[0].find("archive/palette.hpp"), std::string::npos) << planted[0];
    // Together with the planted include above, this holds only if the viewers row names
    // run/browser.hpp as a single header and not the whole run folder.
    EXPECT_TRUE(LayerFindings("viewers/dispatcher.cpp", "#include \"run/browser.hpp\"").empty());
    EXPECT_TRUE(
        LayerFindings("run/browser.cpp", "#include \"viewers/dispatcher.hpp\"\n#include <string>").empty());
    EXPECT_FALSE(LayerFindings("archive/title_pictures.cpp", "#include \"run/browser.hpp\"").empty());
    EXPECT_FALSE(LayerFindings("platform/vga.cpp", "#include \"program.hpp\"").empty());
    EXPECT_FALSE(
        LayerFindings("platform/sdl/sdl_host.cpp", "#include \"platform/headless/headless_host.hpp\"")
            .empty());
    EXPECT_TRUE(
        LayerFindings("platform/sdl/sdl_host.cpp", "#include \"platform/terminal/terminal_console.hpp\"")
            .empty());
    const auto unknown = LayerFindings("gadgets/x.cpp", "");
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_NE(unknown[0].find("no row in the layer table"), std::string::npos);
}

// A cell the page's table cannot be read from would allow or forbid the wrong includes quietly.
TEST(LayerTable, ThePageTableIsReadAndNamesOnlyItsOwnRows) {
    ASSERT_NE(LayerOf("platform"), nullptr);
    EXPECT_TRUE(LayerOf("platform")->mayInclude.empty());
    ASSERT_NE(LayerOf("run"), nullptr);
    EXPECT_EQ(LayerOf("run")->instead, "run is the top");
    for (const design_page::LayerRow& row : Layers()) {
        EXPECT_FALSE(row.instead.empty()) << row.folder;
        // A misspelt entry would equal no include and so forbid what the page means to allow. For
        // a header such as run/browser.hpp it is the folder, run, that must have a row.
        for (const std::string& may : row.mayInclude)
            EXPECT_TRUE(LayerOf(may) || (LayerOf(FolderOf(may)) && may.ends_with(".hpp")))
                << "src/" << row.folder << " may include " << may << ", which is no row of the table";
    }
}

TEST(LayerTable, EveryFileOfSrcKeepsToIt) {
    const fs::path source = fs::path(MOLTIVAN_SOURCE_DIR) / "src";
    std::string report;
    int scanned = 0;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".h")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ++scanned;
        // generic_string gives forward slashes on any system, as FolderOf and the table need.
        const std::string relative = fs::relative(entry.path(), source).generic_string();
        for (const std::string& f : LayerFindings(relative, text.str())) report += relative + ":" + f + "\n";
    }
    EXPECT_GT(scanned, 10);
    EXPECT_TRUE(report.empty()) << report;
}

// The quoted includes of a file: "dat/..." from tools/, everything else from src/.
std::vector<std::string> QuotedIncludes(const fs::path& file) {
    // Returns the names as written, without resolving them. A file that cannot be opened gives an
    // empty list, so a wrongly resolved path goes unnoticed here and the caller has to check how
    // far it came.
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> found;
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, include)) found.push_back(m[1].str());
    }
    return found;
}

// The archive tool reads archives through the archive layer and the platform alone: its files
// name no other layer, and no header they reach, however deep, is the program's state.
TEST(LayerTable, TheArchiveToolSeesNoProgramState) {
    const fs::path root(MOLTIVAN_SOURCE_DIR);
    const auto pathOf = [&](const std::string& include) {
        return include.starts_with("dat/") ? root / "tools" / include : root / "src" / include;
    };
    // Starts from the tool's main file and the sources directly in tools/dat; headers further down
    // are found by following includes.
    std::vector<fs::path> pending{root / "apps" / "moltivan_dat.cpp"};
    for (const auto& entry : fs::directory_iterator(root / "tools" / "dat"))
        if (entry.path().extension() == ".cpp" || entry.path().extension() == ".hpp")
            pending.push_back(entry.path());
    ASSERT_GT(pending.size(), 10u);
    std::string report;
    std::map<std::string, std::string> reached; // header -> the file that included it first
    // Looks at the starting files only and must come before the loop below, which empties pending.
    for (const fs::path& file : pending)
        for (const std::string& include : QuotedIncludes(file))
            if (!include.starts_with("dat/") && !include.starts_with("archive/") &&
                !include.starts_with("platform/"))
                report += fs::relative(file, root).generic_string() + ": includes " + include + "\n";
    while (!pending.empty()) {
        const fs::path file = pending.back();
        pending.pop_back();
        for (const std::string& include : QuotedIncludes(file))
            if (reached.emplace(include, fs::relative(file, root).generic_string()).second)
                pending.push_back(pathOf(include));
    }
    // Proves that the walk really got into the archive layer; had the paths been resolved wrongly,
    // the two checks below would pass for lack of headers.
    ASSERT_TRUE(reached.contains("archive/records.hpp"));
    for (const char* state : {"program.hpp", "layout.hpp"})
        if (reached.contains(state)) report += reached[state] + ": includes " + state + "\n";
    EXPECT_TRUE(report.empty()) << report;
}

} // namespace
