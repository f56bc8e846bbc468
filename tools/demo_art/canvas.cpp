/*
 * Draws shapes and text into a buffer of one palette index per pixel and saves it as an indexed
 * PNG. The drawing functions all end in Plot, which ignores points outside the canvas, so shapes
 * may hang over its edges, and whatever is drawn later covers what was there. Functions with
 * integer corners include both ends, while those with fractional coordinates test the pixel centre
 * at +0.5. Dither and the noise functions touch no canvas: they return a colour index or a number
 * for the caller to use.
 */
#include "canvas.hpp"

#include "platform/colour.hpp"
#include "platform/png.hpp"

#include <algorithm>
#include <cmath>

namespace mv::art {

// The background, like every colour passed to the drawing functions, is stored unchecked, so
// callers keep it within 0 to 15.
Canvas MakeCanvas(int width, int height, const Palette& palette, uint8_t background) {
    Canvas c;
    c.width = width;
    c.height = height;
    c.palette = palette;
    c.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), background);
    return c;
}

bool SaveCanvas(const Canvas& canvas, const std::string& path) {
    std::vector<uint32_t> palette;
    // Returning uint32_t keeps the shifts below unsigned; each component must lie in 0 to 63.
    auto widen = [](int v) { return uint32_t{Scale6To8(static_cast<unsigned>(v))}; };
    for (const Colour& col : canvas.palette)
        palette.push_back(0xFF000000u | widen(col.red) << 16 | widen(col.green) << 8 | widen(col.blue));
    return WritePngIndexed(path, canvas.width, canvas.height, canvas.pixels.data(), palette);
}

uint8_t PixelAt(const Canvas& c, int x, int y) {
    // Outside the canvas the answer is 0, which a caller cannot tell from a real pixel of colour
    // 0.
    if (x < 0 || y < 0 || x >= c.width || y >= c.height) return 0;
    return c.pixels[static_cast<size_t>(y) * static_cast<size_t>(c.width) + static_cast<size_t>(x)];
}

void Plot(Canvas& c, int x, int y, uint8_t colour) {
    if (x < 0 || y < 0 || x >= c.width || y >= c.height) return;
    c.pixels[static_cast<size_t>(y) * static_cast<size_t>(c.width) + static_cast<size_t>(x)] = colour;
}

void FillRect(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    // The limits are cut to the canvas before looping, so a huge rectangle costs no more than its
    // visible part.
    for (int y = std::max(y0, 0); y <= std::min(y1, c.height - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, c.width - 1); ++x) Plot(c, x, y, colour);
}

void FrameRect(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour) {
    FillRect(c, x0, y0, x1, y0, colour);
    FillRect(c, x0, y1, x1, y1, colour);
    FillRect(c, x0, y0, x0, y1, colour);
    FillRect(c, x1, y0, x1, y1, colour);
}

// The light edges stop one pixel short and the dark ones run full length, so dark owns the top
// right and bottom left corners. Needs x0 < x1 and y0 < y1: with x0 == x1 the top edge would end
// at x0 - 1, and FillRect would swap the ends and paint outside the box.
void Bevel(Canvas& c, int x0, int y0, int x1, int y1, uint8_t light, uint8_t dark) {
    FillRect(c, x0, y0, x1 - 1, y0, light);
    FillRect(c, x0, y0, x0, y1 - 1, light);
    FillRect(c, x0, y1, x1, y1, dark);
    FillRect(c, x1, y0, x1, y1, dark);
}

void DrawLine(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // Bresenham's method with dy kept negative, so one error term serves all directions. From (0,
    // 0) to (3, 1), err starts at 2 and the pixels are (0, 0), (1, 0), (2, 1), (3, 1). Both tests
    // may pass in one round, which makes a diagonal step.
    int err = dx + dy;
    for (;;) {
        Plot(c, x0, y0, colour);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void ThickLine(Canvas& c, double x0, double y0, double x1, double y1, double width, uint8_t colour) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double length = std::hypot(dx, dy);
    // A line without length has no direction and would divide by zero below, so it becomes a dot
    // of the same width.
    if (length == 0) {
        FillCircle(c, x0, y0, width / 2, colour);
        return;
    }
    // The offset is at right angles to the line and half the width long. From (0, 0) to (10, 0)
    // with width 4 it is (0, 2), giving a rectangle from y -2 to 2 with ends cut square.
    const double nx = -dy / length * width / 2, ny = dx / length * width / 2;
    FillPolygon(c, {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, colour);
}

void FillEllipse(Canvas& c, double cx, double cy, double rx, double ry, uint8_t colour) {
    if (rx <= 0 || ry <= 0) return;
    for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y)
        for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); ++x) {
            // Scaling by the radii turns the ellipse into a unit circle. With centre 8 and radius
            // 2, column 6 gives u = -0.75 and can be inside; column 5 gives -1.25 and cannot.
            const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
            if (u * u + v * v <= 1.0) Plot(c, x, y, colour);
        }
}

void FillCircle(Canvas& c, double cx, double cy, double r, uint8_t colour) {
    FillEllipse(c, cx, cy, r, r, colour);
}

void Ring(Canvas& c, double cx, double cy, double inner, double outer, uint8_t colour) {
    for (int y = static_cast<int>(std::floor(cy - outer)); y <= static_cast<int>(std::ceil(cy + outer)); ++y)
        for (int x = static_cast<int>(std::floor(cx - outer)); x <= static_cast<int>(std::ceil(cx + outer));
             ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // Both borders belong to the ring, and an inner radius of 0 gives a full disc.
            if (d >= inner && d <= outer) Plot(c, x, y, colour);
        }
}

void FillPolygon(Canvas& c, const std::vector<Point>& points, uint8_t colour) {
    if (points.size() < 3) return;
    double top = points[0].y, bottom = points[0].y;
    for (const Point& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    std::vector<double> crossings;
    for (int y = std::max(0, static_cast<int>(std::floor(top)));
         y <= std::min(c.height - 1, static_cast<int>(bottom)); ++y) {
        const double sy = y + 0.5;
        crossings.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % points.size()];
            // One end counts when on the scan line, the other only when beyond it. A corner lying
            // on the line is thus not counted twice where the outline passes through, crossings
            // come in pairs, and level edges are skipped, which keeps the division below from
            // hitting zero.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                crossings.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Keeps the pixels whose centres lie between the two crossings: 2.3 to 5.7 fills
            // columns 2 to 5.
            const int from = static_cast<int>(std::ceil(crossings[i] - 0.5));
            const int to = static_cast<int>(std::floor(crossings[i + 1] - 0.5));
            for (int x = from; x <= to; ++x) Plot(c, x, y, colour);
        }
    }
}

// The ramp must have at least one colour.
uint8_t Dither(int x, int y, double value, const std::vector<uint8_t>& ramp) {
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const double top = static_cast<double>(ramp.size() - 1);
    value = std::clamp(value, 0.0, top);
    const int base = static_cast<int>(std::floor(value));
    // At the top of the ramp there is no next colour to mix in, so base + 1 must not be reached.
    if (base >= static_cast<int>(ramp.size()) - 1) return ramp.back();
    const double fraction = value - base;
    // Thresholds run from 0.5 / 16 to 15.5 / 16, so a whole value gives a flat colour. For value
    // 1.5, 8 of the 16 cells take ramp[2] and the rest ramp[1].
    const double threshold = (kBayer[y & 3][x & 3] + 0.5) / 16.0;
    return ramp[static_cast<size_t>(fraction > threshold ? base + 1 : base)];
}

void DrawString(Canvas& c, const Font& font, int x, int y, std::string_view text, uint8_t colour, int scaleX,
                int scaleY) {
    for (size_t k = 0; k < text.size(); ++k) {
        // Without the cast, codes from 128 up could turn negative where char is signed.
        const auto code = static_cast<uint8_t>(text[k]);
        for (int r = 0; r < 16; ++r) {
            const uint8_t bits = font.glyphs[16u * code + static_cast<unsigned>(r)];
            for (int b = 0; b < 8; ++b)
                if (bits & (0x80 >> b))
                    FillRect(c, x + (static_cast<int>(k) * 8 + b) * scaleX, y + r * scaleY,
                             x + (static_cast<int>(k) * 8 + b + 1) * scaleX - 1, y + (r + 1) * scaleY - 1,
                             colour);
        }
    }
}

void DrawOutlined(Canvas& c, const Font& font, int x, int y, std::string_view text, uint8_t colour,
                  uint8_t outline, int scaleX, int scaleY) {
    // Eight shifted copies form the outline, and the text must come last to cover their overlap.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0)
                DrawString(c, font, x + dx * scaleX, y + dy * scaleY, text, outline, scaleX, scaleY);
    DrawString(c, font, x, y, text, colour, scaleX, scaleY);
}

void DrawBoldOutlined(Canvas& c, const Font& font, int x, int y, std::string_view text, uint8_t colour,
                      uint8_t outline, int scaleX, int scaleY, int thicken) {
    // Both copies of the text are outlined before either is drawn, or the second outline would cut
    // into the first copy.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            for (int t : {0, thicken})
                DrawString(c, font, x + t + dx * scaleX, y + dy * scaleY, text, outline, scaleX, scaleY);
    DrawString(c, font, x, y, text, colour, scaleX, scaleY);
    DrawString(c, font, x + thicken, y, text, colour, scaleX, scaleY);
}

// Counts only the 8-pixel cells, so outlines and thickening stick out beyond this width.
int TextWidth(std::string_view text, int scaleX) {
    return static_cast<int>(text.size()) * 8 * scaleX;
}

double Noise(int x, int y, int seed) {
    // Unsigned arithmetic wraps by definition, so negative coordinates work and results repeat
    // across platforms.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Dividing 24 bits by 2 to the power 24 keeps the result below 1.
    return (h & 0xFFFFFFu) / 16777216.0;
}

double SmoothNoise(double x, double y, double cell, int seed) {
    const double gx = x / cell, gy = y / cell;
    // floor, unlike a plain cast, keeps cells even across zero: x = -1 with cell 4 gives ix -1 and
    // fx 0.75. The cell size must not be 0.
    const int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
    const double fx = gx - ix, fy = gy - iy;
    // This curve is flat at 0 and 1, so neighbouring cells join without visible creases; 0.25
    // becomes 0.15625.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = Noise(ix, iy, seed), b = Noise(ix + 1, iy, seed);
    const double d = Noise(ix, iy + 1, seed), e = Noise(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) * (1 - sy) + (d + (e - d) * sx) * sy;
}

} // namespace mv::art
