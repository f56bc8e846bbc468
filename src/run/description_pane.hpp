#pragma once

#include "program.hpp"

namespace mv {

// The cross-fade of the description pane to the description of entry e.
void UpdateDescription(Program& p, int16_t e);

} // namespace mv
