#pragma once

#include "program.hpp"

namespace mv {

void EpilepsyWarning(Program& p);

} // namespace mv
