#pragma once

#include "program.hpp"

#include <string>
#include <vector>

namespace mv {

// lines[1..lineCount] as the viewer holds them.
void ExportTextLines(Program& p, int16_t& entryIndex, int16_t lineCount, const std::vector<std::string>& lines);
// The text branch of ExportEntry: the lines straight from the archive.
void ExportTextFromArchive(Program& p, int16_t entryIndex);

} // namespace mv
