#pragma once
// The runner's script as it comes from a file or a pipe, read within bounds.

#include <cstddef>
#include <string>

namespace mv {

inline constexpr size_t kMaxScriptBytes = 16 * 1024 * 1024;
inline constexpr size_t kMaxScriptLines = 1000000;

// The script at path ("-" is standard input): a regular file or a pipe, at most kMaxScriptBytes
// and kMaxScriptLines. Empty on success, else why not, without the path.
std::string ReadScriptFile(const std::string& path, std::string& text);

} // namespace mv
