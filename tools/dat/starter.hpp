#pragma once
// The starter project of `moltivan-dat new`, embedded when the tool is built.

#include <span>
#include <string_view>

namespace mv::dat {

struct StarterFile {
    std::string_view path; // relative to the project folder
    std::string_view bytes;
};

std::span<const StarterFile> StarterFiles();

} // namespace mv::dat
