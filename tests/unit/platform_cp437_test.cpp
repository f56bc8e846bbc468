#include "platform/cp437.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace mv::cp437_literals;

namespace {

// The literal is decided at compile time, so a wrong byte already fails the build.
static_assert(std::string_view("Überprüfe Ausgabegerät..."_cp437) == "\x9A"
                                                                     "berpr\x81"
                                                                     "fe Ausgabeger\x84t...");
static_assert(std::string_view("äöüÄÖÜß°·«»"_cp437) == "\x84\x94\x81\x8E\x99\x9A\xE1\xF8\xFA\xAE\xAF");
static_assert(std::string_view("plain ASCII"_cp437) == "plain ASCII");

TEST(Cp437, EveryCodeRoundTripsThroughUnicode) {
    for (int code = 1; code < 256; ++code) {
        const char32_t c = mv::kCp437ToUnicode[static_cast<size_t>(code)];
        EXPECT_EQ(mv::UnicodeToCp437(c), code) << code;
        std::string utf8;
        mv::AppendUtf8(utf8, c);
        EXPECT_EQ(mv::Utf8ToCp437(utf8), std::string(1, static_cast<char>(code))) << code;
        EXPECT_EQ(mv::Cp437ToUtf8(std::string(1, static_cast<char>(code))), utf8) << code;
    }
}

TEST(Cp437, LiteralAgreesWithTheRuntimeConversion) {
    const std::string_view utf8 = "Schwindelgefühl, Bewußtseinsverlust, Krämpfe";
    EXPECT_EQ(mv::Utf8ToCp437(utf8), "Schwindelgefühl, Bewußtseinsverlust, Krämpfe"_cp437);
}

TEST(Cp437, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(mv::Utf8ToCp437("5 \xE2\x82\xAC"), "5 ?");
    EXPECT_EQ(mv::Utf8ToCp437("\xCE\xB2"), "\xE1") << "beta stands for sharp s";
}

// The one decoder the hosts' keys, the scripts and the archive tool share.
TEST(Cp437, TheUtf8DecoderTakesWellFormedCharactersOnly) {
    struct Case {
        std::string_view bytes;
        char32_t c;
        size_t length;
        bool valid;
    };
    const Case cases[] = {
        {"a", 'a', 1, true},
        {"\xC3\xA4x", 0xE4, 2, true},
        {"\xE2\x82\xAC", 0x20AC, 3, true},
        {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
        {"\xC3", 0, 0, false},     // cut short: the rest may still come
        {"\xE2\x82", 0, 0, false}, // cut short
        {"\x84"
         "a",
         0x84, 1, false},             // a continuation byte cannot lead
        {"\xC3x", 0xC3, 1, false},    // broken by a byte that does not continue it
        {"\xC0\x80", 0xC0, 1, false}, // overlong
        {"\xE0\x80\x80", 0xE0, 1, false},
        {"\xED\xA0\x80", 0xED, 1, false},     // a surrogate
        {"\xF4\x90\x80\x80", 0xF4, 1, false}, // beyond U+10FFFF
    };
    for (const Case& c : cases) {
        const mv::Utf8Character ch = mv::FirstUtf8(c.bytes);
        EXPECT_EQ(ch.valid, c.valid) << c.bytes;
        EXPECT_EQ(ch.length, c.length) << c.bytes;
        if (c.valid) { EXPECT_EQ(ch.c, c.c) << c.bytes; }
    }
    EXPECT_EQ(mv::Utf8ToCp437("a\xC3x\xC3"), "a?x?") << "each broken byte is one unknown character";
}

} // namespace
