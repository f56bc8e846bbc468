/*
 * Decides whether a name can stand alone as a file name, without separators or control characters.
 */
#include "dat/archive_layout.hpp"

namespace mv::dat {

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        // Unsigned, so that bytes from 0x80 up do not compare as below 0x20.
        const auto b = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || b < 0x20 || b == 0x7F) return false;
    }
    return true;
}

} // namespace mv::dat
