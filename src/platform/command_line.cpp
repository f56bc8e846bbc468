/*
 * Scans the arguments for the two standard options and prints the answer to the one found.
 */
#include "platform/command_line.hpp"

#include <cstdio>

namespace mv {

StandardOption FindStandardOption(const std::vector<std::string>& args) {
    StandardOption found = StandardOption::None;
    for (const std::string& arg : args) {
        if (arg == "--") break;
        // Help returns at once while Version is only remembered, so "--version --help" gives Help.
        if (arg == "--help") return StandardOption::Help;
        if (arg == "--version") found = StandardOption::Version;
    }
    return found;
}

void AnswerStandardOption(StandardOption option, std::string_view program, std::string_view usage) {
    // None would print the version too, so callers test for it first.
    if (option == StandardOption::Help)
        std::fwrite(usage.data(), 1, usage.size(), stdout);
    else
        std::printf("%.*s %.*s\n", static_cast<int>(program.size()), program.data(),
                    static_cast<int>(kVersion.size()), kVersion.data());
}

} // namespace mv
