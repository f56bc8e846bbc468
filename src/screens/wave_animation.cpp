#include "screens/wave_animation.hpp"

namespace mv {

std::array<int8_t, 720> MakeWaveTable() { return {}; }
void WaveAnimation(Program&) {}

} // namespace mv
