/*
 * Maps keyboard input to the strings the program reads as keys, through two independent functions
 * without shared state. A virtual key is looked up in a table and becomes an extended key, while a
 * typed character becomes one code page 437 byte. An empty string means no key from that path.
 */
#include "platform/win32/win32_keys.hpp"

#include "platform/cp437.hpp"
#include "platform/keyboard.hpp"

#include <windows.h>

namespace mv {

namespace {

struct ScanKey {
    unsigned virtualKey;
    uint8_t scanCode;
};

// The keypad's keys with Num Lock off arrive as these too.
constexpr ScanKey kScanKeys[] = {
    {VK_F1, scan::F1},         {VK_F2, scan::F2},        {VK_F3, scan::F3},        {VK_F4, scan::F4},
    {VK_F5, scan::F5},         {VK_F6, scan::F6},        {VK_F7, scan::F7},        {VK_F8, scan::F8},
    {VK_F9, scan::F9},         {VK_F10, scan::F10},      {VK_F11, scan::F11},      {VK_F12, scan::F12},
    {VK_HOME, scan::Home},     {VK_UP, scan::Up},        {VK_PRIOR, scan::PageUp}, {VK_LEFT, scan::Left},
    {VK_RIGHT, scan::Right},   {VK_END, scan::End},      {VK_DOWN, scan::Down},    {VK_NEXT, scan::PageDown},
    {VK_INSERT, scan::Insert}, {VK_DELETE, scan::Delete}};

} // namespace

std::string KeyOfVirtualKey(unsigned virtualKey, bool shift) {
    // Plain Tab has no table entry, so it falls through to the empty result.
    if (virtualKey == VK_TAB && shift) return ExtendedKey(scan::ShiftTab);
    for (const ScanKey& k : kScanKeys)
        if (k.virtualKey == virtualKey) return ExtendedKey(k.scanCode);
    return {};
}

std::string KeyOfCharacter(char32_t c) {
    if (c == 0x7F) return {}; // Ctrl+Backspace
    const int byte = UnicodeToCp437(c);
    // Zero is refused too, because a zero byte marks the start of an extended key.
    if (byte <= 0) return {};
    return std::string(1, static_cast<char>(byte));
}

} // namespace mv
