// moltivan-dat: make, build, list, extract and check archives.
#include "dat/build.hpp"
#include "dat/commands.hpp"
#include "platform/command_line.hpp"
#include "platform/native_files.hpp"
#include "platform/signals.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Turns a command line into one call of the archive code and its outcome into an exit status. main
// answers the standard options first, then picks the command by the first argument. build and
// extract parse their own arguments here, while list, check and new take exactly one operand,
// which main tests by the argument count. The argument vector keeps the command's name at index 0,
// so both parsers start at 1. Wrong command lines end in Usage, whose status 2 the caller returns.
constexpr const char* kUsage =
    "usage: moltivan-dat build MANIFEST -o FILE [-I DIR]...\n"
    "       moltivan-dat list FILE\n"
    "       moltivan-dat extract FILE DIR [--force]\n"
    "       moltivan-dat check FILE\n"
    "       moltivan-dat new DIR\n"
    "\n"
    "  build    make the archive FILE from a JSON manifest and the files it names; sources are\n"
    "           looked for beside the manifest, then in each -I DIR (relative paths without ..).\n"
    "           FILE is replaced only once it is complete, and never when it is the manifest or\n"
    "           one of the sources.\n"
    "  list     print the resource index and the catalogue, one entry a line.\n"
    "  extract  write every resource and entry of FILE into DIR as PNG pictures, UTF-8 texts and\n"
    "           a manifest.json that build turns back into the archive. An existing file is never\n"
    "           replaced: extract stops before writing anything unless --force is given.\n"
    "  check    read every block the program can reach and print each problem with its position;\n"
    "           exit status 1 when there is one. Texts longer than the viewer shows (850 lines,\n"
    "           78 columns) give warning lines, which do not fail the check.\n"
    "  new      write a starter project into DIR (new or empty): manifest.json, two texts, a\n"
    "           picture and the resources every archive needs. Then:\n"
    "           moltivan-dat build DIR/manifest.json -o DIR/MOLTIVAN.DAT\n"
    "\n"
    "list, extract and check read only the blocks that positions point to, and refuse what is\n"
    "not a regular file (a folder, a device, a pipe). The guide to manifests: docs/manifest.md.\n"
    "\n"
    "Exit status: 0 done, 1 the command failed (one line on standard error names the file),\n"
    "2 a wrong command line or an archive that cannot be opened. See man 1 moltivan-dat.\n";

// One line for a wrong command line; the whole usage only when nothing was asked.
int Usage(const std::string& problem) {
    // Only a run without any arguments passes an empty problem. Both forms go to standard error,
    // so standard output stays free for what a command prints.
    if (problem.empty())
        std::fputs(kUsage, stderr);
    else
        std::fprintf(stderr, "moltivan-dat: %s; see moltivan-dat --help\n", problem.c_str());
    return 2;
}

// Options and the manifest may come in any order. A repeated -o replaces the earlier output, while
// each -I adds a folder behind those already given.
int Build(const std::vector<std::string>& args) {
    mv::dat::BuildRequest request;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "-o" || args[i] == "-I") {
            // As the last argument an option has no value to read. Below, emplace_back runs only
            // when the argument is -I, so -o adds no empty folder to the list.
            if (i + 1 == args.size()) return Usage(args[i] + " needs an argument");
            (args[i] == "-o" ? request.output : request.includeDirs.emplace_back()) = args[i + 1];
            // Steps over the value, which would otherwise be taken for the manifest or refused as
            // an extra argument.
            ++i;
        } else if (args[i].starts_with("-I") && args[i].size() > 2) {
            // The joined form: -Iart adds the folder art. A bare -I never gets here, as the branch
            // above takes it.
            request.includeDirs.push_back(args[i].substr(2));
        } else if (request.manifest.empty() && !args[i].starts_with("-")) {
            // Only while no manifest is set; a second name falls through to the error below.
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

// --force counts wherever it stands, before or after the operands. A lone "-" is kept as an
// operand, not refused as an option.
int Extract(const std::vector<std::string>& args) {
    std::vector<std::string> operands;
    auto replace = mv::dat::Replace::Never;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--force")
            replace = mv::dat::Replace::Existing;
        else if (args[i].starts_with("-") && args[i] != "-")
            return Usage("extract: unknown option \"" + args[i] + "\"");
        else
            operands.push_back(args[i]);
    }
    if (operands.size() != 2) return Usage("extract: wrong number of arguments");
    return mv::dat::RunExtract(operands[0], operands[1], replace);
}

} // namespace

int main(int argc, char** argv) {
    mv::PrepareStandardStreams();
    // A build interrupted by a signal leaves no temporary file beside its output.
    mv::InstallSignalHandlers(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage("");
    // Before the command is looked at, so a standard option is answered even where the rest of the
    // line would be refused.
    if (const auto option = mv::FindStandardOption(args); option != mv::StandardOption::None) {
        mv::AnswerStandardOption(option, "moltivan-dat", kUsage);
        return 0;
    }
    const std::string& command = args[0];
    if (command == "build") return Build(args);
    // With a wrong count this test fails and control runs on: "list" without a file reaches the
    // last checks and ends with status 2.
    if (command == "list" && args.size() == 2) return mv::dat::RunList(args[1]);
    if (command == "extract") return Extract(args);
    if (command == "new" && args.size() == 2) return mv::dat::RunNew(args[1]);
    if (command == "check" && args.size() == 2) return mv::dat::RunCheck(args[1]);
    // Help that was asked for goes to standard output with status 0, unlike the same text from
    // Usage.
    if (command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // These three names get here only when the count was not 2, so the message blames the
    // arguments and not the command.
    if (command == "list" || command == "check" || command == "new")
        return Usage(command + ": wrong number of arguments");
    return Usage("unknown command \"" + command + "\"");
}
