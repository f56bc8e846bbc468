// The core reaches files, clocks, the terminal, SDL and the browser only through src/platform/.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Rule {
    const char* what;
    std::regex pattern;
};

// Headers whose only use in this program would be a file, clock, terminal, SDL or browser call.
const std::regex& ForbiddenInclude() {
    static const std::regex r(
        R"(^\s*#\s*include\s*[<"]\s*(SDL[^>"]*|[^>"]*/SDL[^>"]*|emscripten[^>"]*|filesystem|fstream|iostream|chrono|ctime|time\.h|)"
        R"(sys/[^>"]*|unistd\.h|termios\.h|fcntl\.h|dirent\.h)\s*[>"])");
    return r;
}

const std::vector<Rule>& ForbiddenCalls() {
    static const std::vector<Rule> rules = [] {
        std::vector<Rule> r;
        for (const char* word :
             {"fopen",   "freopen",      "fread",         "fwrite",    "fseek",       "fseeko",
              "ftell",   "ftello",       "fclose",        "fflush",    "fgets",       "fputs",
              "fgetc",   "fputc",        "fprintf",       "printf",    "vprintf",     "puts",
              "putchar", "getchar",      "scanf",         "tmpfile",   "ifstream",    "ofstream",
              "fstream", "filebuf",      "isatty",        "termios",   "tcgetattr",   "tcsetattr",
              "ioctl",   "gettimeofday", "clock_gettime", "localtime", "localtime_r", "gmtime",
              "mktime",  "usleep",       "nanosleep",     "sleep_for", "sleep_until", "getenv",
              "setenv",  "SDL_Init"})
            r.push_back({word, std::regex(std::string(R"(\b)") + word + R"(\b)")});
        r.push_back({"std::filesystem", std::regex(R"(\bstd\s*::\s*filesystem\b)")});
        r.push_back({"std::chrono", std::regex(R"(\bchrono\s*::)")});
        r.push_back({"std::cout/cerr/cin", std::regex(R"(\bstd\s*::\s*(cout|cerr|clog|cin)\b)")});
        r.push_back({"time(", std::regex(R"((^|[^\w.>:])time\s*\()")});
        r.push_back({"clock(", std::regex(R"((^|[^\w.>:])clock\s*\()")});
        r.push_back({"std::time/clock", std::regex(R"(\bstd\s*::\s*(time|clock)\s*\()")});
        r.push_back({"SDL_", std::regex(R"(\bSDL_\w+)")});
        return r;
    }();
    return rules;
}

// A quick first test of a line, since most lines hold none of the names.
const std::regex& AnyForbiddenCall() {
    static const std::regex any(
        R"(fopen|freopen|fread|fwrite|fseek|ftell|fclose|fflush|fgets|fputs|fgetc|fputc|printf|puts|putchar|)"
        R"(getchar|scanf|tmpfile|fstream|filebuf|isatty|termios|tcgetattr|tcsetattr|ioctl|gettimeofday|)"
        R"(clock|time|sleep|getenv|setenv|SDL_|filesystem|chrono|cout|cerr|clog|cin)");
    return any;
}

// The source with comments and string and character literals blanked, line breaks kept.
std::string CodeOnly(const std::string& source) {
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
            out += ' ';
        } else if (c == 'R' && i + 1 < n && source[i + 1] == '"' &&
                   (i == 0 || !std::isalnum(static_cast<unsigned char>(source[i - 1])))) {
            const size_t open = source.find('(', i + 2);
            if (open == std::string::npos) break;
            const std::string close = ")" + source.substr(i + 2, open - i - 2) + "\"";
            const size_t end = source.find(close, open);
            for (size_t k = i; k < std::min(n, end == std::string::npos ? n : end + close.size()); ++k)
                if (source[k] == '\n') out += '\n';
            i = end == std::string::npos ? n : end + close.size();
            out += "\"\"";
        } else if (c == '"' || c == '\'') {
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
    std::vector<std::string> found;
    std::istringstream raw(source);
    std::string line;
    for (int number = 1; std::getline(raw, line); ++number)
        if (std::regex_search(line, ForbiddenInclude()))
            found.push_back(std::to_string(number) + ": " + line);
    std::istringstream code(CodeOnly(source));
    for (int number = 1; std::getline(code, line); ++number) {
        if (!std::regex_search(line, AnyForbiddenCall())) continue;
        for (const Rule& rule : ForbiddenCalls())
            if (std::regex_search(line, rule.pattern))
                found.push_back(std::to_string(number) + ": " + rule.what);
    }
    return found;
}

TEST(PlatformBoundary, ScannerFlagsWhatItShould) {
    struct Case {
        const char* source;
        bool flagged;
    };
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
        const auto relative = fs::relative(path, platform);
        if (!relative.empty() && *relative.begin() != "..") continue;
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ++scanned;
        for (const std::string& f : Findings(text.str()))
            problems.push_back(fs::relative(path, source).string() + ":" + f);
    }
    EXPECT_GT(scanned, 10);
    std::string report;
    for (const std::string& p : problems) report += p + "\n";
    EXPECT_TRUE(problems.empty()) << report;
}

} // namespace
