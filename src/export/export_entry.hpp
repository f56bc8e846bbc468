#pragma once

#include "program.hpp"

namespace mv {

void ExportEntry(Program& p, int16_t& entryIndex, int16_t showMessages);

} // namespace mv
