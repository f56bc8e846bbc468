#pragma once
// Writing an entry's text or picture into a file of the current directory.

#include "program.hpp"

namespace mv {

// showMessages 0 (the picture view) tells the outcome by the tones alone.
void ExportEntry(Program& p, int16_t& entryIndex, int16_t showMessages);

} // namespace mv
