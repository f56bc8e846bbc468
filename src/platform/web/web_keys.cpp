#include "platform/web/web_keys.hpp"

#include "platform/cp437.hpp"
#include "platform/keyboard.hpp"

#include <cstdint>

namespace mv {

namespace {

struct NamedKey {
    std::string_view name;
    uint8_t scanCode;
};

// A browser names the keypad's second meaning (Num Lock off) like the keys themselves.
constexpr NamedKey kScanKeys[] = {{"F1", scan::F1},          {"F2", scan::F2},
                                  {"F3", scan::F3},          {"F4", scan::F4},
                                  {"F5", scan::F5},          {"F6", scan::F6},
                                  {"F7", scan::F7},          {"F8", scan::F8},
                                  {"F9", scan::F9},          {"F10", scan::F10},
                                  {"F11", scan::F11},        {"F12", scan::F12},
                                  {"Home", scan::Home},      {"ArrowUp", scan::Up},
                                  {"PageUp", scan::PageUp},  {"ArrowLeft", scan::Left},
                                  {"End", scan::End},        {"ArrowRight", scan::Right},
                                  {"ArrowDown", scan::Down}, {"PageDown", scan::PageDown},
                                  {"Insert", scan::Insert},  {"Delete", scan::Delete}};

// The one code point of a key that types a character, or 0.
char32_t SingleCodePoint(std::string_view utf8) {
    const Utf8Character ch = FirstUtf8(utf8);
    return ch.valid && ch.length == utf8.size() ? ch.c : 0;
}

} // namespace

std::string KeyOfBrowserKey(const BrowserKey& k) {
    if (k.key == "Enter") return "\r";
    if (k.key == "Escape") return "\x1b";
    if (k.key == "Backspace") return "\b";
    if (k.key == "Tab") return k.shift ? ExtendedKey(scan::ShiftTab) : "\t";
    for (const NamedKey& n : kScanKeys)
        if (n.name == k.key) return ExtendedKey(n.scanCode);
    const char32_t c = SingleCodePoint(k.key);
    if (c == 0) return {};
    // Control with a letter gives its control character, as the keyboard BIOS does; Control with
    // Alt is AltGr on many layouts and types the character it shows.
    if (k.ctrl && !k.alt) {
        if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 1));
        if (c >= 'A' && c <= 'Z') return std::string(1, static_cast<char>(c - 'A' + 1));
        return {};
    }
    if (k.alt && !k.ctrl) return {};
    const int code = c < 0x20 || c == 0x7F ? -1 : UnicodeToCp437(c);
    if (code < 0) return {};
    return std::string(1, static_cast<char>(code));
}

} // namespace mv
