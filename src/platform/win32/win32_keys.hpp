#pragma once
// Windows' keyboard messages as the program's keys: WM_KEYDOWN for the keys without a character
// (0 and the PC's scan code), WM_CHAR for characters as code page 437 bytes.

#include <cstdint>
#include <string>

namespace mv {

// The key of a virtual-key code pressed with those modifiers, or "" when WM_CHAR brings it.
std::string KeyOfVirtualKey(unsigned virtualKey, bool shift);
// The key of a character from WM_CHAR (UTF-16 units, a pair already joined), or "" for one that
// code page 437 has not. Control characters (Enter, Esc, Backspace, Tab, Ctrl with a letter) are
// the keyboard BIOS's.
std::string KeyOfCharacter(char32_t c);

} // namespace mv
