#pragma once

#include "program.hpp"

namespace mv {

void IntroAnimation(Program& p);

} // namespace mv
