#pragma once

#include "program.hpp"

#include <string>
#include <vector>

namespace mv {

constexpr int kMaxTextLines = 850;

struct TextViewerState {
    std::vector<std::string> lines; // [1..lineCount], each exactly lineWidth characters; [0] unused
    int16_t lineCount = 0;
    uint8_t lineWidth = 0;
    int16_t topLine = 1, lastTopLine = 1, shownTopLine = 3, leftColumn = 0;
    int16_t statisticsStep = 0;
    int16_t autoRepeat = 0;
    std::string titleText;
};

// Reads the TextBlock at position into the state (cut at kMaxTextLines lines).
void LoadTextBlock(Program& p, int32_t position, TextViewerState& v);
void TextViewer(Program& p, int16_t& entryIndex);

} // namespace mv
