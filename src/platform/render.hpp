#pragma once
// Turning the model into pixels: graphics with the pointer composed over it, or the console.

#include "platform/colour.hpp"
#include "platform/machine.hpp"

#include <cstdint>
#include <vector>

namespace mv {

constexpr int kConsolePixelWidth = 640, kConsolePixelHeight = 400;

// 640 x 480 pixels, 0xFFRRGGBB, the pointer drawn when visible.
void RenderGraphics(const Machine& m, uint32_t* pixels);
// The console's 80 x 25 cells as 640 x 400 colour indices, with the 8x16 console font: foreground
// and background by number, to go through the colour registers as a VGA shows text. Every host
// draws the console from these, stretched to 4:3 as a VGA monitor showed its 400 lines.
void RenderConsoleIndices(const Console& console, uint8_t* indices);
// 640 x 400 pixels with the 8x16 console font.
void RenderConsole(const Machine& m, uint32_t* pixels);

struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};
Frame RenderScreen(const Machine& m);

} // namespace mv
