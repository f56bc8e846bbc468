#pragma once

#include "viewers/text_viewer.hpp"

#include <string>

namespace mv {

// The messageStrip is 60 cells wide; longer lines are cut to it.
constexpr int kMessageStripCells = 60;

// The line of one step (1 to 5; 6 gives the title text), in code page 437.
std::string StatisticsLine(const TextViewerState& v, int step);
// Advances statisticsStep and draws its line in the message strip.
void TextStatistics(Program& p, TextViewerState& v);

} // namespace mv
