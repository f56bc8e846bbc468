#pragma once

#include "platform/machine.hpp"

#include <string>

namespace mv {

// The PC's scan codes of the keys without a character, as the BIOS gives them after a zero byte.
namespace scan {
constexpr uint8_t ShiftTab = 15, F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66,
                  F9 = 67, F10 = 68, Home = 71, Up = 72, PageUp = 73, Left = 75, Right = 77, End = 79,
                  Down = 80, PageDown = 81, Insert = 82, Delete = 83, F11 = 133, F12 = 134;
}

inline std::string ExtendedKey(uint8_t scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
}

// The next key from the buffer without waiting, or the empty string.
std::string ReadKey(Machine& m);
bool KeyWaiting(Machine& m);
// Blocks until a key was typed and returns it.
std::string WaitForKey(Machine& m);
// The keyboard buffer holds 15 keys, like the PC's; a key typed while it is full is lost.
constexpr size_t kKeyBufferSize = 15;
// Stores a typed key; false when the buffer was full and the key was dropped.
bool PushKey(Machine& m, std::string key);
// Stores a key the keyboard repeats while it is held down, only while no key is waiting: a held key
// then acts as fast as the program takes it and stops acting when it is let go.
bool PushRepeatedKey(Machine& m, std::string key);

} // namespace mv
