#pragma once

#include "archive/format.hpp"
#include "program.hpp"

#include <string>
#include <vector>

namespace mv {

constexpr int kMaxTextLines = format::kViewerMostLines;
// The text area holds 78 byte columns; wider lines are shown cut to this from byte column 1.
constexpr int kMaxShownWidth = format::kViewerColumns;
constexpr int kTextRows = 25;

struct TextViewerState {
    // [1..lineCount], each exactly lineWidth characters; [0] unused, and the 25 rows after the
    // last line stay empty so that a page never reads past the array.
    std::vector<std::string> lines;
    int16_t lineCount = 0;
    uint8_t lineWidth = 0;
    int16_t topLine = 1, lastTopLine = 1, shownTopLine = 3, leftColumn = 0;
    int16_t statisticsStep = 0;
    int16_t autoRepeat = 0;
    std::string titleText;
};

// Reads the TextBlock at position into the state (cut at kMaxTextLines lines) and sets
// topLine, lastTopLine, shownTopLine and leftColumn for the first page.
void LoadTextBlock(Program& p, int32_t position, TextViewerState& v);
// The entry's title without the characters that show its nesting, up to the first byte 0.
std::string ViewerTitle(const ArchiveEntry& e);
void TextViewer(Program& p, int16_t entryIndex);

} // namespace mv
