#pragma once
// Outside text in a message line: bytes that a terminal would act on are shown, not sent.

#include <cstddef>
#include <string>
#include <string_view>

namespace mv {

// A quoted value is cut after this many characters, with "..." after it.
inline constexpr size_t kQuotedCharacters = 60;

// The bytes as a terminal may show them: UTF-8 characters as they are, every control byte
// (C0, DEL, C1) and every byte outside valid UTF-8 as \xNN. With a limit, at most that many
// characters, then "...".
std::string Printable(std::string_view bytes, size_t limit = 0);

} // namespace mv
