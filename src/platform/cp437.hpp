#pragma once
// Code page 437 and Unicode; German text in the sources is UTF-8 and becomes code page 437 here,
// at compile time: "Datendatei zerstört!"_cp437 holds the bytes the screen and the files show.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mv {

namespace cp437_detail {

constexpr std::array<char32_t, 256> MakeTable() {
    std::array<char32_t, 256> t{};
    constexpr char32_t low[32] = {0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                  0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                  0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                  0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
    constexpr char32_t high[128] = {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
        0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
        0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
        0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
        0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
        0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
        0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
        0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
        0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
        0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
        0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
    for (int i = 0; i < 32; ++i) t[static_cast<size_t>(i)] = low[i];
    for (int i = 32; i < 127; ++i) t[static_cast<size_t>(i)] = static_cast<char32_t>(i);
    t[127] = 0x2302;
    for (int i = 0; i < 128; ++i) t[static_cast<size_t>(128 + i)] = high[i];
    return t;
}

} // namespace cp437_detail

inline constexpr std::array<char32_t, 256> kCp437ToUnicode = cp437_detail::MakeTable();

// Returns -1 for characters outside code page 437.
constexpr int UnicodeToCp437(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    if (c == 0x03B2) return 0xE1; // beta, often typed for sharp s
    for (int i = 1; i < 256; ++i)
        if (kCp437ToUnicode[static_cast<size_t>(i)] == c) return i;
    return -1;
}

// Bytes of a UTF-8 sequence from its lead byte, 0 for a byte that cannot lead one.
constexpr size_t Utf8Length(uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

struct Utf8Character {
    char32_t c = 0;
    size_t length = 0; // bytes it takes; 0 while the text ends inside it
    bool valid = false;
};

// The UTF-8 character at the start of utf8: invalid (taking one byte) for a byte that cannot lead a
// sequence, a sequence broken by a byte that does not continue it, an overlong form or a surrogate.
constexpr Utf8Character FirstUtf8(std::string_view utf8) {
    if (utf8.empty()) return {};
    const auto lead = static_cast<uint8_t>(utf8[0]);
    const size_t length = Utf8Length(lead);
    if (length == 0) return {lead, 1, false};
    if (utf8.size() < length) return {0, 0, false};
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto t = static_cast<uint8_t>(utf8[i]);
        if ((t & 0xC0) != 0x80) return {lead, 1, false};
        c = (c << 6) | (t & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {lead, 1, false};
    return {c, length, true};
}

// The character that starts at utf8[i]; i moves past it. A byte that is no valid UTF-8 counts as
// one character that code page 437 does not have.
constexpr char32_t NextUtf8(std::string_view utf8, size_t& i) {
    const Utf8Character ch = FirstUtf8(utf8.substr(i));
    if (ch.valid) {
        i += ch.length;
        return ch.c;
    }
    ++i;
    return 0xFFFD;
}

std::string Cp437ToUtf8(std::string_view cp437);
void AppendUtf8(std::string& out, char32_t c);
// Characters without a code page 437 code become '?'.
std::string Utf8ToCp437(std::string_view utf8);

// A UTF-8 string literal as a template argument.
template <size_t N> struct Utf8Literal {
    char bytes[N]{};
    consteval Utf8Literal(const char (&text)[N]) {
        for (size_t i = 0; i < N; ++i) bytes[i] = text[i];
    }
    constexpr std::string_view View() const { return {bytes, N - 1}; }
};

namespace cp437_detail {

consteval size_t Length(std::string_view utf8) {
    size_t count = 0;
    for (size_t i = 0; i < utf8.size(); ++count) NextUtf8(utf8, i);
    return count;
}

template <Utf8Literal S> consteval std::array<char, Length(S.View()) + 1> Convert() {
    std::array<char, Length(S.View()) + 1> out{};
    const std::string_view utf8 = S.View();
    size_t n = 0;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<uint8_t>(utf8[i]);
        if (lead >= 0x80 && lead < 0xC0) throw "a UTF-8 sequence starts with a continuation byte";
        const int code = UnicodeToCp437(NextUtf8(utf8, i));
        if (code <= 0) throw "a character without a code page 437 code";
        out[n++] = static_cast<char>(code);
    }
    return out;
}

template <Utf8Literal S> inline constexpr std::array<char, Length(S.View()) + 1> kText = Convert<S>();

} // namespace cp437_detail

inline namespace cp437_literals {

// The literal's text in code page 437, zero-terminated; a character outside it does not compile.
// Clang 14 crashes on this literal inside a braced list that builds std::strings, so such tables
// convert with Utf8ToCp437 instead.
template <Utf8Literal S> constexpr const char* operator""_cp437() {
    return cp437_detail::kText<S>.data();
}

} // namespace cp437_literals

} // namespace mv
