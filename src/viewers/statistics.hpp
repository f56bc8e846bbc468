#pragma once

#include "viewers/text_viewer.hpp"

#include <string>

namespace mv {

// The line of one step (1 to 5; 6 gives the title text), in code page 437; the strip cuts it to
// its 60 cells.
std::string StatisticsLine(const TextViewerState& v, int step);
// Advances statisticsStep and draws its line in the message strip.
void TextStatistics(Program& p, TextViewerState& v);

} // namespace mv
