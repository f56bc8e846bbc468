// moltivan-headless: the program on a simulated machine, for tests and screenshots.
#include "platform/command_line.hpp"
#include "platform/files.hpp"
#include "platform/headless/headless_host.hpp"
#include "platform/headless/script_file.hpp"
#include "platform/machine_start.hpp"
#include "platform/native_files.hpp"
#include "platform/printable.hpp"
#include "platform/signals.hpp"
#include "program.hpp"
#include "run/startup.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// Exit statuses.
constexpr int kNormalEnd = 0;    // the program ended by itself, or waited for input after the script
constexpr int kProgramError = 1; // the program ended with its error message (archive missing, damaged)
constexpr int kBadArguments = 2; // an unknown option, a bad value, an unreadable script or out folder
constexpr int kLimitReached = 3; // the run was cut off by --limit
constexpr int kOutputFailed = 4; // a snapshot or report.txt could not be written

constexpr const char* kUsage =
    "usage: moltivan-headless [--dir DIR] [--script FILE] [--out DIR] [--start HH:MM:SS] "
    "[--limit SECONDS] [--reduce-flashing] [-- TAIL...]\n"
    "exit status: 0 normal end, 1 the program's error end, 2 bad arguments or script,\n"
    "             3 --limit reached, 4 snapshots or report not written\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return kBadArguments;
}

// The out folder is made when it is missing; false with a message when it cannot be used.
bool PrepareOutFolder(const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(mv::PathFromText(dir), error);
    if (!error && !std::filesystem::is_directory(mv::PathFromText(dir), error))
        error = std::make_error_code(std::errc::not_a_directory);
    if (!error && ::access(dir.c_str(), W_OK | X_OK) != 0)
        error = std::error_code(errno, std::generic_category());
    if (!error) return true;
    std::fprintf(stderr, "moltivan-headless: cannot use --out %s: %s\n", mv::Printable(dir).c_str(),
                 error.message().c_str());
    return false;
}

bool ParseClock(const std::string& text, double& seconds) {
    int h = 0, m = 0, s = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &extra) != 3) return false;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
    seconds = h * 3600.0 + m * 60.0 + s;
    return true;
}

struct Arguments {
    mv::HeadlessOptions options;
    std::string dir = ".", scriptPath, tail;
    bool reduceFlashing = false;
};

// False for an unknown option or a bad value.
bool ParseArguments(int argc, char** argv, Arguments& a) {
    a.options.writeFiles = true;
    a.options.echoConsole = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--") {
            a.tail = mv::CommandTail(argc - i, argv + i);
            break;
        } else if (arg == "--reduce-flashing") {
            a.reduceFlashing = true;
        } else if (arg == "--dir" && hasValue) {
            a.dir = argv[++i];
        } else if (arg == "--script" && hasValue) {
            a.scriptPath = argv[++i];
        } else if (arg == "--out" && hasValue) {
            a.options.outDir = argv[++i];
        } else if (arg == "--start" && hasValue) {
            if (!ParseClock(argv[++i], a.options.start_s)) return false;
        } else if (arg == "--limit" && hasValue) {
            char* end = nullptr;
            const char* text = argv[++i];
            a.options.limit_s = std::strtod(text, &end);
            if (*text == '\0' || *end != '\0' || !std::isfinite(a.options.limit_s) || a.options.limit_s <= 0)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// The script of the file at path ("-": standard input); false with a message when it cannot be read
// or a line of it does not read.
bool ReadScript(const std::string& path, std::vector<mv::ScriptCommand>& script) {
    std::string text, error;
    if (const std::string problem = mv::ReadScriptFile(path, text); !problem.empty()) {
        std::fprintf(stderr, "moltivan-headless: script %s %s\n", mv::Printable(path).c_str(),
                     problem.c_str());
        return false;
    }
    if (!mv::ParseScript(text, script, error)) {
        std::fprintf(stderr, "moltivan-headless: %s: %s\n", mv::Printable(path).c_str(), error.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    mv::PrepareStandardStreams();
    if (const auto option = mv::FindStandardOption({argv + 1, argv + argc});
        option != mv::StandardOption::None) {
        mv::AnswerStandardOption(option, "moltivan-headless",
                                 std::string(kUsage) +
                                     "The script and the report: man 6 moltivan-headless.\n");
        return kNormalEnd;
    }
    Arguments a;
    if (!ParseArguments(argc, argv, a)) return Usage();
    mv::HeadlessOptions& options = a.options;
    const std::string& dir = a.dir;

    std::vector<mv::ScriptCommand> script;
    if (!a.scriptPath.empty() && !ReadScript(a.scriptPath, script)) return kBadArguments;
    if (!PrepareOutFolder(options.outDir)) return kBadArguments;
    mv::RemoveStaleTemporaries(dir);
    mv::RemoveStaleTemporaries(options.outDir);
    mv::InstallSignalHandlers(false);

    mv::HeadlessHost host(options);
    host.SetScript(std::move(script));
    mv::Machine machine;
    machine.host = &host;
    // The same run every time: a coprocessor whatever this PC has, and the same random numbers.
    mv::PrepareMachine(machine, {a.tail, dir, true, 1});
    machine.reduceFlashing = a.reduceFlashing;
    mv::Program program(machine);
    mv::ProgramEnd end;
    try {
        mv::RunProgram(program);
    } catch (const mv::ProgramEnd& e) { end = e; }
    host.Finish(machine, end.why);
    if (host.outputFailed) return kOutputFailed;
    if (end.why == mv::ProgramEnd::Why::Limit) return kLimitReached;
    return end.why == mv::ProgramEnd::Why::Error ? kProgramError : kNormalEnd;
}
