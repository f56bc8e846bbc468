/*
 * Counts the characters of a loaded text and words the results as German sentences, one for each
 * call. TextStatistics moves statisticsStep on by one, so repeated calls walk through five
 * sentences and then the title before starting over. Nothing is kept between calls but that step:
 * the whole text is counted again each time, with one table lookup per byte.
 */
#include "viewers/statistics.hpp"

#include "export/message_strip.hpp"
#include "platform/cp437.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace mv {

namespace {

constexpr std::string_view kUmlauts = "äöüÄÖÜß"_cp437;
constexpr char kSharpS = "ß"_cp437[0];
constexpr std::string_view kPunctuation = ",;.:-!%&/()[]{}=?+*#'<>\"";

// What a byte counts as, one bit for each count; the sharp s is an umlaut too.
enum CharClass : uint8_t {
    kBlank = 1,
    kUmlaut = 2,
    kSharp = 4,
    kDigit = 8,
    kCapital = 16,
    kPunctuationMark = 32
};

// Filled at compile time. The index is cast to unsigned because code page 437 puts the umlauts
// above 127, where a signed char would be negative. The sharp s ends up as 2 | 4 = 6 and so adds
// to two counts.
constexpr std::array<uint8_t, 256> kCharClasses = [] {
    std::array<uint8_t, 256> classes{};
    const auto add = [&classes](char ch, CharClass c) { classes[static_cast<uint8_t>(ch)] |= c; };
    add(' ', kBlank);
    for (char ch : kUmlauts) add(ch, kUmlaut);
    add(kSharpS, kSharp);
    for (char ch = '0'; ch <= '9'; ++ch) add(ch, kDigit);
    for (char ch = 'A'; ch <= 'Z'; ++ch) add(ch, kCapital);
    for (char ch : kPunctuation) add(ch, kPunctuationMark);
    return classes;
}();

// The leading blank lets the sentences below join words and numbers without a blank of their own.
std::string Num(int64_t x) {
    return " " + std::to_string(x);
}

size_t TrimmedLength(const std::string& line) {
    const size_t last = line.find_last_not_of(' ');
    return last == std::string::npos ? 0 : last + 1;
}

// floor(numerator / denominator + 0.5) in whole numbers; 0 when there is nothing to divide by.
int64_t RoundedQuotient(int64_t numerator, int64_t denominator) {
    if (denominator <= 0) return 0;
    // Adding half the denominator before dividing rounds halves up: 5 / 2 gives (10 + 2) / 4 = 3.
    // This holds for numerators that are not negative, as the counts are.
    return (2 * numerator + denominator) / (2 * denominator);
}

struct Counts {
    int64_t trimmedSum = 0, nonBlankLines = 0, blanks = 0;
    int64_t umlauts = 0, sharpS = 0, digits = 0, capitals = 0, punctuation = 0;
};

void CountLine(const std::string& line, Counts& c) {
    const size_t trimmed = TrimmedLength(line);
    c.trimmedSum += static_cast<int64_t>(trimmed);
    if (trimmed > 0) ++c.nonBlankLines;
    // Past the trimmed length there are only blanks, which count for nothing there.
    for (size_t i = 0; i < trimmed; ++i) {
        const uint8_t classes = kCharClasses[static_cast<uint8_t>(line[i])];
        c.blanks += (classes & kBlank) != 0;
        c.umlauts += (classes & kUmlaut) != 0;
        c.sharpS += (classes & kSharp) != 0;
        c.digits += (classes & kDigit) != 0;
        c.capitals += (classes & kCapital) != 0;
        c.punctuation += (classes & kPunctuationMark) != 0;
    }
}

Counts CountText(const TextViewerState& v) {
    Counts c;
    for (int k = 1; k <= v.lineCount; ++k) CountLine(v.lines[static_cast<size_t>(k)], c);
    return c;
}

} // namespace

std::string StatisticsLine(const TextViewerState& v, int step) {
    const Counts c = CountText(v);
    // Percentages refer to the characters left after trimming, so padding does not dilute them; a
    // blank text gives 0.
    const auto percent = [&](int64_t count) { return Num(RoundedQuotient(count * 100, c.trimmedSum)); };
    switch (step) {
    case 1: {
        std::string line = "Dieser Text ist" + Num(v.lineCount) + " Zeilen lang";
        // A page is 66 lines, and adding 65 rounds up: 132 lines give 2 pages, 133 give 198 / 66 =
        // 3.
        if (v.lineCount > 66) return line + ", das sind" + Num((v.lineCount + 65) / 66) + " Seiten.";
        return line + ".";
    }
    case 2:
        // Blank lines do not lower the average. The maximum is the width stored with the text, not
        // a measured one.
        return "Eine Zeile ist im Durchschnitt" + Num(RoundedQuotient(c.trimmedSum, c.nonBlankLines)) +
               " Zeichen lang, maximal" + Num(v.lineWidth) + ".";
    case 3:
        return "Der Text enthält"_cp437 + Num(c.blanks) + " Leerzeichen, das sind" + percent(c.blanks) +
               " Prozent.";
    case 4:
        // The umlaut count includes the sharp s, so zero here rules out both.
        if (c.umlauts == 0) return "Es sind keine deutschen Umlaute vorhanden.";
        if (c.sharpS == 0) return "Es gibt" + Num(c.umlauts) + " Umlaute, jedoch kein einziges ß."_cp437;
        return "Es gibt" + Num(c.umlauts) + " Umlaute, davon" + Num(c.sharpS) + " mal das ß."_cp437;
    case 5:
        return "Außerdem"_cp437 + percent(c.digits) + "% Zahlen," + percent(c.capitals) +
               "% Großbuchstaben und"_cp437 + percent(c.punctuation) + "% Satzzeichen.";
    default: return v.titleText;
    }
}

void TextStatistics(Program& p, TextViewerState& v) {
    ClearMessageStrip(p);
    ++v.statisticsStep;
    std::string line = StatisticsLine(v, v.statisticsStep);
    // Reset only after the line is made, so step 6 still shows the title and the next call starts
    // at 1.
    if (v.statisticsStep >= 6) v.statisticsStep = 0;
    if (line.size() > kMessageStripBytes) line.resize(kMessageStripBytes);
    DrawCentredMessage(p, line);
}

} // namespace mv
