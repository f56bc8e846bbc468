// Windows' key messages as the program reads them (built for Windows only).

#include "platform/keyboard.hpp"
#include "platform/win32/win32_keys.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the two halves of Windows key input: KeyOfVirtualKey for keys without a character, and
// KeyOfCharacter for the characters themselves. A key that also produces a character must give an
// empty string in the first half, or one press would count twice. Tab shows the split: with shift
// it becomes a scan code, without shift it yields nothing here and the second table expects "\t"
// for it.
TEST(Win32Keys, KeysWithoutACharacterBecomeScanCodes) {
    const struct {
        unsigned virtualKey;
        bool shift;
        std::string want;
    } cases[] = {
        {VK_F1, false, mv::ExtendedKey(mv::scan::F1)},
        {VK_F10, false, mv::ExtendedKey(mv::scan::F10)},
        {VK_F12, true, mv::ExtendedKey(mv::scan::F12)},
        {VK_UP, false, mv::ExtendedKey(mv::scan::Up)},
        {VK_NEXT, false, mv::ExtendedKey(mv::scan::PageDown)},
        {VK_HOME, true, mv::ExtendedKey(mv::scan::Home)},
        {VK_DELETE, false, mv::ExtendedKey(mv::scan::Delete)},
        {VK_TAB, true, mv::ExtendedKey(mv::scan::ShiftTab)},
        {VK_TAB, false, ""}, // the Tab character comes as WM_CHAR
        {VK_RETURN, false, ""},
        {'A', false, ""},
        {VK_SHIFT, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mv::KeyOfVirtualKey(c.virtualKey, c.shift), c.want) << c.virtualKey << " shift " << c.shift;
}

// Characters without a code page 437 byte, such as the euro sign or an emoji, must give an empty
// string, and so must 0x7F. Control characters such as 0x01 pass through unchanged.
TEST(Win32Keys, CharactersBecomeCodePage437) {
    const struct {
        char32_t c;
        std::string want;
    } cases[] = {{U'a', "a"},   {U'Z', "Z"},       {U'ä', "\x84"}, {U'Ö', "\x99"}, {U'ß', "\xE1"},
                 {U'\r', "\r"}, {U'\x1b', "\x1b"}, {U'\b', "\b"},  {U'\t', "\t"},  {U'\x01', "\x01"},
                 {U'\x7f', ""}, {U'€', ""},        {U'😀', ""}};
    // The cast makes a failure print the code point as a number.
    for (const auto& c : cases) EXPECT_EQ(mv::KeyOfCharacter(c.c), c.want) << static_cast<unsigned>(c.c);
}

} // namespace
