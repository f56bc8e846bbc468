// Browser key presses as the program reads them.

#include "platform/keyboard.hpp"
#include "platform/web/web_keys.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds a table of browser key events to KeyOfBrowserKey and compares each result with the byte
// string the program expects. A printable character becomes one byte, so "ä", two bytes in UTF-8,
// must come out as the single byte 0x84. With only the third member set, a letter gives its place
// in the alphabet: "c" gives 3 and "Z" gives 26. An empty result means no key, as for "€", a lone
// "Shift" or the incomplete UTF-8 byte 0xC3.
TEST(WebKeys, BrowserKeysBecomeTheProgramsKeys) {
    struct Case {
        mv::BrowserKey key;
        std::string want;
    };
    const Case cases[] = {
        {{"a"}, "a"},
        {{"A", true}, "A"},
        {{" "}, " "},
        {{"ä"}, "\x84"},
        {{"Ö", true}, "\x99"},
        {{"ß"}, "\xE1"},
        {{"§"}, "\x15"},
        {{"€"}, ""},
        {{"@", false, true, true}, "@"},
        {{"Enter"}, "\r"},
        {{"Escape"}, "\x1b"},
        {{"Backspace"}, "\b"},
        {{"Tab"}, "\t"},
        {{"Tab", true}, mv::ExtendedKey(15)},
        {{"F1"}, mv::ExtendedKey(mv::scan::F1)},
        {{"F4"}, mv::ExtendedKey(mv::scan::F4)},
        {{"F10"}, mv::ExtendedKey(68)},
        {{"ArrowUp"}, mv::ExtendedKey(mv::scan::Up)},
        {{"PageDown"}, mv::ExtendedKey(mv::scan::PageDown)},
        {{"Home"}, mv::ExtendedKey(mv::scan::Home)},
        {{"c", false, true}, "\x03"},
        {{"Z", true, true}, "\x1a"},
        {{"1", false, true}, ""},
        {{"x", false, false, true}, ""},
        {{"Shift", true}, ""},
        {{"Dead"}, ""},
        {{"Unidentified"}, ""},
        {{"\xC3"}, ""},
        {{"ab"}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(mv::KeyOfBrowserKey(c.key), c.want) << c.key.key;
}

} // namespace
