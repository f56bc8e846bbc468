#include "viewers/statistics.hpp"

namespace mv {

std::string StatisticsLine(const TextViewerState&, int) { return {}; }
void TextStatistics(Program&, TextViewerState&) {}

} // namespace mv
