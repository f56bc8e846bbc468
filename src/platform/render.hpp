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
// 640 x 400 pixels with the 8x16 console font.
void RenderConsole(const Machine& m, uint32_t* pixels);

struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};
Frame RenderScreen(const Machine& m);

} // namespace mv
