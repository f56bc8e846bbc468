#pragma once
// Texts written out as plain files of code page 437 lines ending in carriage return and line feed.

#include "program.hpp"

#include <string>
#include <vector>

namespace mv {

// lines[1..lineCount] as the viewer holds them, each written without its trailing blanks.
void ExportTextLines(Program& p, int16_t entryIndex, int16_t lineCount,
                     const std::vector<std::string>& lines);
// The text branch of ExportEntry: the lines straight from the archive, as stored.
void ExportTextFromArchive(Program& p, int16_t entryIndex);

} // namespace mv
