#pragma once
// Writing an entry's text or picture into a file of the current directory.

#include "export/message_strip.hpp"
#include "program.hpp"

namespace mv {

void ExportEntry(Program& p, int16_t entryIndex, Messages messages);

} // namespace mv
