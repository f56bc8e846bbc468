#include "platform/terminal/terminal_keys.hpp"

#include "platform/cp437.hpp"
#include "platform/keyboard.hpp"

#include <cstdint>

namespace mv {

namespace {

constexpr uint8_t kEsc = 0x1B;

struct TildeKey {
    int number;
    uint8_t scanCode;
};
// The numbered keys of "ESC [ n ~" as xterm, the Linux console and rxvt send them.
constexpr TildeKey kTildeKeys[] = {
    {1, scan::Home},     {2, scan::Insert}, {3, scan::Delete}, {4, scan::End},  {5, scan::PageUp},
    {6, scan::PageDown}, {7, scan::Home},   {8, scan::End},    {11, scan::F1},  {12, scan::F2},
    {13, scan::F3},      {14, scan::F4},    {15, scan::F5},    {17, scan::F6},  {18, scan::F7},
    {19, scan::F8},      {20, scan::F9},    {21, scan::F10},   {23, scan::F11}, {24, scan::F12}};

// The scan code of a final letter after "ESC [" or "ESC O", or 0 for none.
uint8_t LetterScanCode(char letter) {
    switch (letter) {
    case 'A': return scan::Up;
    case 'B': return scan::Down;
    case 'C': return scan::Right;
    case 'D': return scan::Left;
    case 'H': return scan::Home;
    case 'F': return scan::End;
    case 'P': return scan::F1;
    case 'Q': return scan::F2;
    case 'R': return scan::F3;
    case 'S': return scan::F4;
    case 'Z': return scan::ShiftTab;
    default: return 0;
    }
}

void PushScan(std::vector<std::string>& keys, uint8_t scanCode) {
    if (scanCode != 0) keys.push_back(ExtendedKey(scanCode));
}

// Length of a control sequence "ESC [ params final" at the start of s, 0 when it is not complete yet.
size_t ControlSequenceLength(std::string_view s) {
    for (size_t i = 2; i < s.size(); ++i) {
        const auto b = static_cast<uint8_t>(s[i]);
        if (b >= 0x40 && b <= 0x7E) return i + 1;
        if (b < 0x20 || b > 0x7E) return i; // broken: end it before the stray byte
    }
    return 0;
}

void DecodeControlSequence(std::string_view seq, std::vector<std::string>& keys) {
    const char final = seq.back();
    const std::string_view params = seq.substr(2, seq.size() - 3);
    if (final == '~') {
        int number = 0;
        for (char c : params) {
            if (c < '0' || c > '9') break;
            number = number * 10 + (c - '0');
        }
        for (const TildeKey& k : kTildeKeys)
            if (k.number == number) PushScan(keys, k.scanCode);
        return;
    }
    PushScan(keys, LetterScanCode(final));
}

// The key of "ESC O x": the keypad's Enter and digits in application mode, or a letter's key.
void DecodeKeypadKey(char c, std::vector<std::string>& keys) {
    if (c == 'M')
        keys.emplace_back(1, '\r');
    else if (c >= 'p' && c <= 'y')
        keys.emplace_back(1, static_cast<char>('0' + (c - 'p')));
    else
        PushScan(keys, LetterScanCode(c));
}

// "ESC [ [ A" to "ESC [ [ E", "ESC [ ... final", "ESC O x", "ESC ESC" or Alt with a key at the start
// of s: the bytes it takes, 0 while it is unfinished.
size_t DecodeEscape(std::string_view s, std::vector<std::string>& keys) {
    if (s.size() < 2) return 0;
    if (s[1] == '[') {
        if (s.size() >= 3 && s[2] == '[') { // the Linux console's F1 to F5: ESC [ [ A..E
            if (s.size() < 4) return 0;
            if (s[3] >= 'A' && s[3] <= 'E') PushScan(keys, static_cast<uint8_t>(scan::F1 + (s[3] - 'A')));
            return 4;
        }
        const size_t length = ControlSequenceLength(s);
        if (length != 0) DecodeControlSequence(s.substr(0, length), keys);
        return length;
    }
    if (s[1] == 'O') {
        if (s.size() < 3) return 0;
        DecodeKeypadKey(s[2], keys);
        return 3;
    }
    if (static_cast<uint8_t>(s[1]) == kEsc) {
        keys.emplace_back(1, static_cast<char>(kEsc));
        return 1;
    }
    // Alt with a key: the program has no use for it, and a plain Esc must not be guessed.
    const size_t extra = Utf8Length(static_cast<uint8_t>(s[1]));
    if (extra > 0 && s.size() < 1 + extra) return 0;
    return 1 + (extra > 0 ? extra : 1);
}

// The UTF-8 character at the start of s as its code page 437 key (none without a code): the bytes
// it takes, 0 while it is unfinished; a byte that cannot start one is dropped alone.
size_t DecodeUtf8Character(std::string_view s, std::vector<std::string>& keys) {
    const Utf8Character ch = FirstUtf8(s);
    if (!ch.valid) return ch.length;
    const int code = UnicodeToCp437(ch.c);
    if (code > 0) keys.emplace_back(1, static_cast<char>(code));
    return ch.length;
}

// One ASCII byte: Return (with a line feed right after it taken as part of it), Backspace, a character.
void DecodeAsciiByte(TerminalKeyDecoder& d, uint8_t b, bool afterCr, std::vector<std::string>& keys) {
    if (b == '\r') {
        keys.emplace_back(1, '\r');
        d.afterCarriageReturn = true;
    } else if (b == '\n') {
        if (!afterCr) keys.emplace_back(1, '\r');
    } else if (b == 0x7F || b == 0x08) {
        keys.emplace_back(1, '\b');
    } else if (b != 0) {
        keys.emplace_back(1, static_cast<char>(b));
    }
}

} // namespace

void DecodeTerminalBytes(TerminalKeyDecoder& d, std::string_view bytes, std::vector<std::string>& keys) {
    d.pending.append(bytes);
    std::string_view s = d.pending;
    while (!s.empty()) {
        const auto b = static_cast<uint8_t>(s[0]);
        const bool afterCr = d.afterCarriageReturn;
        d.afterCarriageReturn = false;
        size_t used = 1;
        if (b == kEsc)
            used = DecodeEscape(s, keys);
        else if (b >= 0x80)
            used = DecodeUtf8Character(s, keys);
        else
            DecodeAsciiByte(d, b, afterCr, keys);
        if (used == 0) break;
        s.remove_prefix(used);
    }
    d.pending.erase(0, d.pending.size() - s.size());
}

void FlushTerminalKeys(TerminalKeyDecoder& d, std::vector<std::string>& keys) {
    if (d.pending == "\x1b") keys.emplace_back(1, static_cast<char>(kEsc));
    d.pending.clear();
}

} // namespace mv
