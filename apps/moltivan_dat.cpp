// moltivan-dat: build, list, extract and check archives.
#include "dat/build.hpp"
#include "dat/commands.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = "usage: moltivan-dat build MANIFEST -o FILE [-I DIR]...\n"
                               "       moltivan-dat list FILE\n"
                               "       moltivan-dat extract FILE DIR\n"
                               "       moltivan-dat check FILE\n";

// One line for a wrong command line; the whole usage only when nothing was asked.
int Usage(const std::string& problem) {
    if (problem.empty())
        std::fputs(kUsage, stderr);
    else
        std::fprintf(stderr, "moltivan-dat: %s; see moltivan-dat --help\n", problem.c_str());
    return 2;
}

int Build(const std::vector<std::string>& args) {
    mv::dat::BuildRequest request;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "-o" || args[i] == "-I") {
            if (i + 1 == args.size()) return Usage(args[i] + " needs an argument");
            (args[i] == "-o" ? request.output : request.includeDirs.emplace_back()) = args[i + 1];
            ++i;
        } else if (args[i].starts_with("-I") && args[i].size() > 2) {
            request.includeDirs.push_back(args[i].substr(2));
        } else if (request.manifest.empty() && !args[i].starts_with("-")) {
            request.manifest = args[i];
        } else {
            return Usage("build: unexpected argument \"" + args[i] + "\"");
        }
    }
    if (request.manifest.empty()) return Usage("build: no manifest given");
    if (request.output.empty()) return Usage("build: no output file given (-o FILE)");
    if (std::string error = mv::dat::BuildArchiveFile(request); !error.empty()) {
        std::fprintf(stderr, "moltivan-dat: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage("");
    const std::string& command = args[0];
    if (command == "build") return Build(args);
    if (command == "list" && args.size() == 2) return mv::dat::RunList(args[1]);
    if (command == "extract" && args.size() == 3) return mv::dat::RunExtract(args[1], args[2]);
    if (command == "check" && args.size() == 2) return mv::dat::RunCheck(args[1]);
    if (command == "-h" || command == "--help" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "list" || command == "extract" || command == "check")
        return Usage(command + ": wrong number of arguments");
    return Usage("unknown command \"" + command + "\"");
}
