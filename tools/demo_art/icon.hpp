#pragma once
// The desktop icon: the intro logo's rainbow arch behind a bold M, on a transparent ground.

#include "canvas.hpp"

#include <cstdint>
#include <vector>

namespace mv::art {

// size x size pixels, 0xAARRGGBB, smoothed at the edges.
std::vector<uint32_t> DrawIcon(const Font& font, int size);

} // namespace mv::art
