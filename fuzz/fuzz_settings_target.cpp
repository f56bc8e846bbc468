// The settings reader on any file and any variables: at most the capped number of warnings, each
// without a control byte and of bounded length, and every value inside its declared range.
#include "platform/settings.hpp"

#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first line is the value of every variable; the rest is the file.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\n');
    const std::string variable(cut == std::string_view::npos ? std::string_view() : input.substr(0, cut));
    const std::string_view file = cut == std::string_view::npos ? input : input.substr(cut + 1);
    std::vector<std::string> warnings;
    const mv::Settings s = mv::ReadSettings(
        file, "fuzz.conf", [&](const std::string&) -> std::optional<std::string> { return variable; },
        warnings);
    if (warnings.size() > mv::kMaxSettingWarnings + 1) std::abort();
    for (const std::string& w : warnings) {
        if (w.size() > 1000) std::abort();
        for (char c : w)
            if (static_cast<unsigned char>(c) < 32 || c == 127) std::abort();
    }
    for (const mv::SettingDeclaration& d : mv::kSettings)
        if (d.number && (s.*d.number < d.low || s.*d.number > d.high)) std::abort();
    return 0;
}
