#pragma once

#include "program.hpp"

#include <array>

namespace mv {

// Entries for indices -1 to 718, stored from [0].
std::array<int8_t, 720> MakeWaveTable();
void WaveAnimation(Program& p);

} // namespace mv
