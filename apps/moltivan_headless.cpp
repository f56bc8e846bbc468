// moltivan-headless: the program on a simulated machine, for tests and screenshots.
#include "platform/files.hpp"
#include "platform/headless/headless_host.hpp"
#include "program.hpp"
#include "run/startup.hpp"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: moltivan-headless [--dir DIR] [--script FILE] [--out DIR] [--start HH:MM:SS] "
                 "[--limit SECONDS] [-- TAIL...]\n");
    return 2;
}

bool ParseClock(const std::string& text, double& seconds) {
    int h = 0, m = 0, s = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &extra) != 3) return false;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
    seconds = h * 3600.0 + m * 60.0 + s;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    mv::HeadlessOptions options;
    options.writeFiles = true;
    options.echoConsole = true;
    std::string dir = ".", scriptPath, tail;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--") {
            for (int k = i + 1; k < argc; ++k) tail += (k > i + 1 ? " " : "") + std::string(argv[k]);
            break;
        } else if (arg == "--dir" && hasValue) {
            dir = argv[++i];
        } else if (arg == "--script" && hasValue) {
            scriptPath = argv[++i];
        } else if (arg == "--out" && hasValue) {
            options.outDir = argv[++i];
        } else if (arg == "--start" && hasValue) {
            if (!ParseClock(argv[++i], options.start_s)) return Usage();
        } else if (arg == "--limit" && hasValue) {
            char* end = nullptr;
            options.limit_s = std::strtod(argv[++i], &end);
            if (*end != '\0' || options.limit_s <= 0) return Usage();
        } else {
            return Usage();
        }
    }

    std::vector<mv::ScriptCommand> script;
    if (!scriptPath.empty()) {
        std::string text;
        if (scriptPath == "-") {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, n);
        } else {
            bool ok = false;
            const std::vector<uint8_t> data = mv::ReadWholeFile(scriptPath, ok);
            if (!ok) {
                std::fprintf(stderr, "moltivan-headless: cannot read script %s\n", scriptPath.c_str());
                return 2;
            }
            text.assign(data.begin(), data.end());
        }
        std::string error;
        if (!mv::ParseScript(text, script, error)) {
            std::fprintf(stderr, "moltivan-headless: %s: %s\n", scriptPath.c_str(), error.c_str());
            return 2;
        }
    }

    mv::HeadlessHost host(options);
    host.SetScript(std::move(script));
    mv::Machine machine;
    machine.host = &host;
    machine.directory = dir;
    machine.commandTail = tail;
    machine.coprocessor = true;
    machine.random.seed(1);
    mv::Program program(machine);
    try {
        mv::RunProgram(program);
    } catch (const mv::ProgramEnd& end) { host.Finish(machine, end.why); }
    return 0;
}
