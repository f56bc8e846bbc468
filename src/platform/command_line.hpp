#pragma once
// The two arguments every program of the package answers before it reads its own: --help and
// --version, each only as a whole argument, so a DOS tail that merely holds those letters stays a tail.

#include <string>
#include <string_view>
#include <vector>

namespace mv {

// The package's version, from the build.
inline constexpr std::string_view kVersion = MOLTIVAN_VERSION;

enum class StandardOption { None, Help, Version };

// --help when any argument is exactly that, else --version likewise; arguments after a lone "--"
// are not looked at.
StandardOption FindStandardOption(const std::vector<std::string>& args);
// Prints usage (for Help) or "program version" (for Version) on standard output.
void AnswerStandardOption(StandardOption option, std::string_view program, std::string_view usage);

} // namespace mv
