#pragma once
// Code page 437 and Unicode.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mv {

extern const std::array<char32_t, 256> kCp437ToUnicode;

std::string Cp437ToUtf8(std::string_view cp437);
void AppendUtf8(std::string& out, char32_t c);
// Characters without a code page 437 code become '?'.
std::string Utf8ToCp437(std::string_view utf8);
// Returns -1 for characters outside code page 437.
int UnicodeToCp437(char32_t c);

} // namespace mv
