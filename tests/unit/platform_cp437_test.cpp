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

} // namespace
