#pragma once

#include "platform/machine.hpp"

#include <string>

namespace mv {

// Scan codes of the keys without a character.
namespace scan {
constexpr uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, Home = 71, Up = 72, PageUp = 73, Left = 75, Right = 77,
                  End = 79, Down = 80, PageDown = 81;
}

inline std::string ExtendedKey(uint8_t scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
}

// The next key from the buffer without waiting, or the empty string.
std::string ReadKey(Machine& m);
bool KeyWaiting(Machine& m);
// Blocks until a key was typed and returns it.
std::string WaitForKey(Machine& m);
void PushKey(Machine& m, std::string key);

} // namespace mv
