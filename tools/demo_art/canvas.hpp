#pragma once
// An indexed 16-colour picture in memory and the few drawing tools the demo pictures need.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mv::art {

// Colour components on the VGA scale 0..63.
struct Colour {
    int red = 0, green = 0, blue = 0;
};
using Palette = std::array<Colour, 16>;

struct Canvas {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    Palette palette{};
};

struct Point {
    double x = 0, y = 0;
};

struct Font {
    std::array<uint8_t, 4096> glyphs{};
};

Canvas MakeCanvas(int width, int height, const Palette& palette, uint8_t background = 0);
// Writes the canvas as an indexed PNG with all 16 palette entries; false on failure.
bool SaveCanvas(const Canvas& canvas, const std::string& path);

uint8_t PixelAt(const Canvas& c, int x, int y);
void Plot(Canvas& c, int x, int y, uint8_t colour);
// Corners are inclusive and may come in any order; everything is clipped to the canvas.
void FillRect(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour);
void FrameRect(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour);
// A raised (or, with the colours swapped, sunken) edge one pixel wide.
void Bevel(Canvas& c, int x0, int y0, int x1, int y1, uint8_t light, uint8_t dark);
void DrawLine(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour);
void ThickLine(Canvas& c, double x0, double y0, double x1, double y1, double width, uint8_t colour);
void FillCircle(Canvas& c, double cx, double cy, double r, uint8_t colour);
void FillEllipse(Canvas& c, double cx, double cy, double rx, double ry, uint8_t colour);
void Ring(Canvas& c, double cx, double cy, double inner, double outer, uint8_t colour);
// Even-odd filling of a closed polygon, sampled at pixel centres.
void FillPolygon(Canvas& c, const std::vector<Point>& points, uint8_t colour);

// Ordered 4 x 4 dithering: value 0 gives ramp[0], value ramp.size() - 1 the last colour, and
// values between mix the two neighbouring colours of the ramp.
uint8_t Dither(int x, int y, double value, const std::vector<uint8_t>& ramp);

// Code page 437 text with the demo font; only the ink is drawn, scaled by whole factors.
void DrawString(Canvas& c, const Font& font, int x, int y, std::string_view text, uint8_t colour,
                int scaleX = 1, int scaleY = 1);
// The same text with a one-pixel (times scale) outline around every ink pixel.
void DrawOutlined(Canvas& c, const Font& font, int x, int y, std::string_view text, uint8_t colour,
                  uint8_t outline, int scaleX = 1, int scaleY = 1);
// Bold: the text drawn twice, the second time `thicken` pixels to the right, outline first.
void DrawBoldOutlined(Canvas& c, const Font& font, int x, int y, std::string_view text, uint8_t colour,
                      uint8_t outline, int scaleX, int scaleY, int thicken);
int TextWidth(std::string_view text, int scaleX = 1);

// A deterministic hash noise in [0, 1) so that every build draws the same pictures.
double Noise(int x, int y, int seed);
// Smooth value noise in [0, 1) over cells of the given size.
double SmoothNoise(double x, double y, double cell, int seed);

} // namespace mv::art
