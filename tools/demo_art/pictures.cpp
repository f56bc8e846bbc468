/*
 * Paints ten pictures in memory, some from formulas pixel by pixel, some from shapes and text laid
 * over each other. Each painter fills a palette of 16 colours with components from 0 to 63, makes
 * its canvas and then works from back to front, so the order of the calls decides what covers
 * what. Pixels hold palette indices, and smooth shades go through Dither as a fractional position
 * in a list of indices. The order of a palette's entries therefore matters as much as their
 * colours. DrawCataloguePictures runs the painters and pairs each canvas with its file name.
 */
#include "pictures.hpp"
#include "platform/cp437.hpp"
#include "platform/machine.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>

namespace mv::art {

namespace {

constexpr double kPi = std::numbers::pi;

// Both ends are included: Ramp(1, 6) gives the six indices 1 to 6. The values have to fit a byte,
// and from greater than to gives an empty list.
std::vector<uint8_t> Ramp(int from, int to) {
    std::vector<uint8_t> r;
    for (int i = from; i <= to; ++i) r.push_back(static_cast<uint8_t>(i));
    return r;
}

// Entries 1 to 7 climb from night violet to the pale sun, and DrawPond darkens a reflection by
// subtracting one, so their order has to hold. Entries 8 and 9 are the hills, 10 the silhouettes,
// 11 and 12 the marks on the water.
constexpr Palette kBaggerseeColours{{
    {0, 0, 0},
    {12, 4, 24},
    {28, 6, 30},
    {46, 10, 26},
    {58, 22, 16},
    {63, 38, 10},
    {63, 52, 20},
    {63, 63, 44},
    {20, 8, 22},
    {10, 4, 14},
    {4, 2, 6},
    {6, 10, 20},
    {14, 20, 34},
    {34, 30, 36},
    {0, 0, 0},
    {63, 63, 63},
}};
constexpr int kPondHorizon = 300;

void DrawSunsetSky(Canvas& c) {
    const double sunX = 400, sunY = 262;
    for (int y = 0; y < kPondHorizon; ++y)
        for (int x = 0; x < 640; ++x) {
            // The halo fades exponentially with distance from the sun, and the factor 1.6 flattens
            // it. At the sun's centre the shade is 4.37 + 1.4 - 0.3 = 5.47, near the top of the
            // ramp; in the upper corners it is close to 0.
            const double glow = 1.4 * std::exp(-std::hypot(x - sunX, (y - sunY) * 1.6) / 260.0);
            Plot(c, x, y, Dither(x, y, 5.0 * y / kPondHorizon + glow - 0.3, Ramp(1, 6)));
        }
    FillCircle(c, sunX, sunY, 34, 7);
    // Stripes across the sun grow thicker downwards, from 2 rows at y = 250 to 6 at y = 299. The
    // last one reaches row 304, below the horizon, where DrawPond paints over it.
    for (int y = 250; y < 300; y += 7) FillRect(c, 360, y, 440, y + 1 + (y - 250) / 12, 5);
    // Two ranges of hills, the far one lighter.
    for (int x = 0; x < 640; ++x) {
        const double far =
            238 + 18 * std::sin(x / 53.0) + 9 * std::sin(x / 17.0 + 1) + 10 * SmoothNoise(x, 0, 30, 3);
        const double near =
            262 + 14 * std::sin(x / 71.0 + 2) + 6 * std::sin(x / 23.0) + 8 * SmoothNoise(x, 0, 20, 4);
        for (int y = static_cast<int>(far); y < kPondHorizon; ++y) Plot(c, x, y, 8);
        for (int y = static_cast<int>(near); y < kPondHorizon; ++y) Plot(c, x, y, 9);
    }
}

// The pond mirrors the sky with ripples; it darkens towards the shore.
void DrawPond(Canvas& c) {
    // Works from the finished sky, so DrawSunsetSky has to come first. It reads only rows above
    // the horizon and writes only from the horizon down, so it never mirrors its own output.
    for (int y = kPondHorizon; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const int depth = y - kPondHorizon;
            // The sideways shift swings by 3 pixels at the horizon and by almost 12 in the last
            // row, which makes the near ripples look larger.
            const int wobble = static_cast<int>(3 * std::sin(y * 0.9 + x / 40.0) * (1 + depth / 60.0));
            // The reflection is squeezed to two thirds: 180 rows of water show 120 rows of sky.
            // Depth 0 reads row 299 and depth 179 reads row 180.
            const int my = std::clamp(kPondHorizon - 1 - depth * 2 / 3, 0, kPondHorizon - 1);
            uint8_t colour = PixelAt(c, std::clamp(x + wobble, 0, 639), my);
            if (colour == 8 || colour == 9)
                colour = 10;
            else if (colour >= 2 && colour <= 7)
                colour = static_cast<uint8_t>(colour - 1);
            // Dividing x by 6 gives six neighbouring pixels the same noise, so the marks become
            // short dashes. The threshold rises from 0 at the horizon to 0.2 in the last row,
            // which darkens the water towards the viewer.
            if (Noise(x / 6, y, 7) < depth / 900.0) colour = 11;
            if ((y % 4 == 0) && Noise(x / 12, y, 8) < 0.15) colour = 12;
            Plot(c, x, y, colour);
        }
}

// The shopping trolley, half sunk, and reeds in the foreground.
void DrawShore(Canvas& c) {
    const int tx = 190, ty = 404;
    // The bars stand 8 pixels apart at the top and 7 at the bottom, so the basket tapers: the last
    // one runs from tx + 64 to tx + 60.
    for (int i = 0; i < 9; ++i) DrawLine(c, tx + 8 * i, ty, tx + 4 + 7 * i, ty + 30, 10);
    DrawLine(c, tx - 4, ty, tx + 70, ty, 10);
    DrawLine(c, tx - 4, ty + 1, tx + 70, ty + 1, 10);
    DrawLine(c, tx + 2, ty + 12, tx + 66, ty + 12, 10);
    DrawLine(c, tx + 70, ty, tx + 84, ty - 14, 10);
    DrawLine(c, tx + 84, ty - 14, tx + 96, ty - 14, 10);
    // Drawn after the bars, this strip of water colour hides their lowest rows and makes the
    // trolley look sunk.
    FillRect(c, tx - 10, ty + 26, tx + 80, ty + 30, 11);
    // The second argument of Noise, 1 to 3, gives each reed separate values for place, height and
    // bend. Every seventh reed gets a head, centred 10 pixels below its tip.
    for (int k = 0; k < 60; ++k) {
        const double x = 540 + Noise(k, 1, 9) * 100, h = 60 + Noise(k, 2, 9) * 90;
        const double bend = (Noise(k, 3, 9) - 0.5) * 30;
        ThickLine(c, x, 480, x + bend, 480 - h, 2.2, 10);
        if (k % 7 == 0) FillEllipse(c, x + bend, 480 - h + 10, 3, 10, 10);
    }
}

// Sunset at the quarry pond, with the obligatory shopping trolley.
Canvas Baggersee(const Font& font) {
    Canvas c = MakeCanvas(640, 480, kBaggerseeColours);
    DrawSunsetSky(c);
    DrawPond(c);
    DrawShore(c);
    DrawOutlined(c, font, 10, 458, "Baggersee Nord, 19:47 Uhr", 7, 10);
    return c;
}

// The classic sine plasma, once round the colour wheel.
Canvas Plasma() {
    Palette p{};
    // Three sines about a third of a turn apart (2.1 radians) give red, green and blue. The swing
    // of 31 around 32 keeps each component within 1 to 63.
    for (int i = 0; i < 16; ++i) {
        const double a = i / 16.0 * 2 * kPi;
        p[static_cast<size_t>(i)] = {static_cast<int>(32 + 31 * std::sin(a)),
                                     static_cast<int>(32 + 31 * std::sin(a + 2.1)),
                                     static_cast<int>(32 + 31 * std::sin(a + 4.2))};
    }
    Canvas c = MakeCanvas(640, 480, p);
    // The closing 0 makes the list a ring: a position of 15.5 lies between colour 15 and colour 0,
    // so there is no hard edge where the cycle starts again.
    std::vector<uint8_t> cycle = Ramp(0, 15);
    cycle.push_back(0);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const double v = std::sin(x / 37.0) + std::sin(y / 23.0 + 1.3) + std::sin((x + y) / 51.0) +
                             std::sin(std::hypot(x - 420.0, y - 180.0) / 29.0);
            // The four sines add up to between -4 and 4, which becomes 0 to 32, two trips through
            // the palette. For v = 1, t is 20 and the position in the cycle is 4.
            const double t = (v + 4) / 8 * 32;
            Plot(c, x, y, Dither(x, y, std::fmod(t, 16.0), cycle));
        }
    return c;
}

// The Mandelbrot set: the apple man of every home computer magazine.
Canvas Apfelmann() {
    Palette p{};
    // Index 0 is left for points inside the set. The rest run from dark blue over violet to
    // yellow, as blue peaks at the middle, t = 0.5, while red and green keep rising.
    for (int i = 1; i < 15; ++i) {
        const double t = i / 14.0;
        p[static_cast<size_t>(i)] = {static_cast<int>(63 * std::pow(t, 0.6)), static_cast<int>(63 * t * t),
                                     static_cast<int>(20 + 43 * std::sin(t * kPi))};
    }
    p[15] = {63, 63, 63};
    Canvas c = MakeCanvas(640, 480, p);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // Both axes step by 0.005 per pixel (3.2 / 640 and 2.4 / 480), so the figure isn't
            // stretched. A new canvas size needs new spans to keep that.
            const std::complex<double> z0(-2.2 + x * 3.2 / 640, -1.2 + y * 2.4 / 480);
            std::complex<double> z = 0;
            int n = 0;
            // std::norm is the squared length, so the loop ends at a length of 4. That is beyond
            // the 2 needed to prove escape, and it keeps both logarithms below well defined.
            while (n < 200 && std::norm(z) < 16) {
                z = z * z + z0;
                ++n;
            }
            if (n == 200) continue;
            // Adds a fraction to the step count so that the colour bands join smoothly. Leaving
            // with a norm of 16 gives n itself, with 256 it gives n - 1.
            const double smooth = n + 1 - std::log2(std::log2(std::norm(z)) / 2);
            // The logarithm spreads the quick outer steps and squeezes the slow ones near the
            // edge: a smooth count of 10 becomes shade 7.4. The max keeps the shade from going
            // below 0.
            Plot(c, x, y, Dither(x, y, std::log(std::max(smooth, 1.0)) * 3.2, Ramp(1, 15)));
        }
    return c;
}

// A test card as the broadcasters used to show it after midnight.
Canvas Testbild(const Font& font) {
    Palette p{};
    // Entries 1 to 5 are greys in rising order because the grey staircase below uses i + 1 as its
    // colour.
    p[1] = {0, 0, 0};
    p[2] = {16, 16, 16};
    p[3] = {32, 32, 32};
    p[4] = {48, 48, 48};
    p[5] = {63, 63, 63};
    p[6] = {63, 63, 0};
    p[7] = {0, 63, 63};
    p[8] = {0, 63, 0};
    p[9] = {63, 0, 63};
    p[10] = {63, 0, 0};
    p[11] = {0, 0, 63};
    p[12] = {24, 24, 24};
    p[13] = {40, 40, 40};
    p[15] = {63, 63, 63};
    Canvas c = MakeCanvas(640, 480, p, 3);
    // Each line is two pixels wide, x - 1 and x. At both borders one of the two lies outside the
    // canvas, so FillRect has to accept such coordinates.
    for (int x = 0; x <= 640; x += 40) FillRect(c, x - 1, 0, x, 479, 5);
    for (int y = 0; y <= 480; y += 40) FillRect(c, 0, y - 1, 639, y, 5);
    // The smaller disc leaves a black ring 4 pixels wide. The panels that follow cover the middle
    // of it, so the discs have to come before them.
    FillCircle(c, 320, 240, 200, 1);
    FillCircle(c, 320, 240, 196, 13);
    const uint8_t bars[8] = {5, 6, 7, 8, 9, 10, 11, 1};
    for (int i = 0; i < 8; ++i) FillRect(c, 160 + 40 * i, 120, 199 + 40 * i, 239, bars[i]);
    for (int i = 0; i < 5; ++i)
        FillRect(c, 160 + 64 * i, 240, 223 + 64 * i, 279, static_cast<uint8_t>(i + 1));
    for (int x = 160; x < 480; ++x) {
        // The stripes widen from 2 pixels at the left to 6 at the right, one pixel more every 64
        // columns, as 319 / 64 truncates to 4 in the last step.
        const int period = 2 + (x - 160) / 64;
        FillRect(c, x, 280, x, 319, (x / period) % 2 ? 5 : 1);
    }
    FillRect(c, 220, 330, 419, 365, 1);
    const char* name = "MOLTIVAN TV";
    DrawString(c, font, 320 - TextWidth(name, 2) / 2, 332, name, 5, 2, 2);
    FillRect(c, 260, 80, 379, 112, 1);
    DrawString(c, font, 288, 88, "03:14", 5, 2, 1);
    // The caption stands on a black box, clear of the grid's lines.
    const char* caption = "Sendeschluss. Gehen Sie schlafen.";
    const int captionLeft = 320 - TextWidth(caption) / 2;
    // The text ends at captionLeft + width - 1, so adding 5 on the right gives the same margin of
    // 6 pixels as on the left.
    FillRect(c, captionLeft - 6, 443, captionLeft + TextWidth(caption) + 5, 464, 1);
    DrawString(c, font, captionLeft, 446, caption, 5);
    FrameRect(c, 0, 0, 639, 479, 5);
    return c;
}

// Red square on a red ground; the difference is one step of the red gun.
Canvas RotesQuadrat() {
    Palette p{};
    p[1] = {40, 0, 0};
    p[2] = {41, 0, 0};
    Canvas c = MakeCanvas(240, 240, p, 1);
    FillRect(c, 60, 60, 179, 179, 2);
    return c;
}

// World coordinates with y upwards and z away from the eye. The floor is y = 0, and each sphere's
// y equals its r, so all three rest on it.
struct Sphere {
    double x, y, z, r;
    int base; // the first of its five shades
};
constexpr std::array<Sphere, 3> kSpheres{
    {{-1.3, 1.0, 6.5, 1.0, 1}, {1.1, 0.8, 5.2, 0.8, 6}, {0.2, 0.45, 3.8, 0.45, 1}}};
// Points towards the light and isn't of length 1: SphereColour divides by its length, while
// FloorColour uses only ratios to kLightY, which must not be 0.
constexpr double kLightX = -0.5, kLightY = 0.8, kLightZ = -0.4;
constexpr double kEyeX = 0, kEyeY = 1.2, kEyeZ = 0;

struct Ray {
    double dx, dy, dz; // of length 1, from the eye
};

// The sphere the ray meets first, or -1, and how far along the ray in distance.
int NearestSphere(const Ray& ray, double& distance) {
    distance = 1e9;
    int hit = -1;
    for (int s = 0; s < 3; ++s) {
        const Sphere& sphere = kSpheres[static_cast<size_t>(s)];
        const double cx = kEyeX - sphere.x, cy = kEyeY - sphere.y, cz = kEyeZ - sphere.z;
        // With a direction of length 1, the hit is a root of t * t + 2 * b * t + q = 0, and the
        // smaller root is the near side. A sphere of radius 1 straight ahead at distance 5 gives b
        // = -5, q = 24, disc = 1 and t = 4.
        const double b = cx * ray.dx + cy * ray.dy + cz * ray.dz;
        const double q = cx * cx + cy * cy + cz * cz - sphere.r * sphere.r;
        const double disc = b * b - q;
        if (disc < 0) continue;
        const double t = -b - std::sqrt(disc);
        if (t > 0 && t < distance) distance = t, hit = s;
    }
    return hit;
}

uint8_t SphereColour(int px, int py, const Ray& ray, const Sphere& s, double distance) {
    const double ll = std::sqrt(kLightX * kLightX + kLightY * kLightY + kLightZ * kLightZ);
    const double nx = (kEyeX + ray.dx * distance - s.x) / s.r, ny = (kEyeY + ray.dy * distance - s.y) / s.r,
                 nz = (kEyeZ + ray.dz * distance - s.z) / s.r;
    const double diffuse = std::max(0.0, (nx * kLightX + ny * kLightY + nz * kLightZ) / ll);
    // Only the z part of the mirrored light is needed, because the viewer is taken to look
    // straight along z for every pixel. The highlight appears where -rz is above about 0.975; on
    // the unlit side rz is positive and there is none.
    const double rz = 2 * diffuse * nz - kLightZ / ll;
    const double specular = std::pow(std::max(0.0, -rz), 20);
    if (specular > 0.6) return 15;
    return Dither(px, py, 0.3 + 3.9 * diffuse,
                  {static_cast<uint8_t>(s.base), static_cast<uint8_t>(s.base + 1),
                   static_cast<uint8_t>(s.base + 2), static_cast<uint8_t>(s.base + 3),
                   static_cast<uint8_t>(s.base + 4)});
}

// The chequered floor where the ray points down, with the spheres' shadows and fog far off.
uint8_t FloorColour(int px, int py, const Ray& ray) {
    // Needs dy below 0, which Kugeln checks first; a level ray would divide by zero. With dy =
    // -0.2 the floor is met at distance 6.
    const double t = -kEyeY / ray.dy;
    const double fx = kEyeX + ray.dx * t, fz = kEyeZ + ray.dz * t;
    bool shadow = false;
    // The light falls from straight above the offset (lx, lz) / ly, so the shadow of a
    // sphere is its disc shifted along the floor.
    for (const Sphere& s : kSpheres) {
        const double shx = fx + kLightX / kLightY * s.y - s.x, shz = fz + kLightZ / kLightY * s.y - s.z;
        if (shx * shx + shz * shz < s.r * s.r) shadow = true;
    }
    // Floor keeps the squares equal across zero: -0.5 goes to -1 and 0.5 to 0, where a cast would
    // put both into one double square.
    const bool light = (static_cast<int>(std::floor(fx)) + static_cast<int>(std::floor(fz))) % 2 == 0;
    // No fog up to distance 10, full fog from 50. At distance 30 the threshold is 0.5, and noise
    // decides pixel by pixel, so the floor dissolves into colour 14, with which the sky's list
    // begins.
    const double fog = std::clamp((t - 10.0) / 40.0, 0.0, 1.0);
    uint8_t colour = light ? 13 : 11;
    if (shadow) colour = light ? 12 : 0;
    if (Noise(px, py, 11) < fog) colour = 14;
    return colour;
}

// Shaded spheres over a chequered floor, computed the honest way, one ray per pixel.
Canvas Kugeln() {
    Palette p{};
    for (int i = 0; i < 5; ++i) p[static_cast<size_t>(1 + i)] = {12 + 12 * i, 2 + 6 * i, 2 + 3 * i};
    for (int i = 0; i < 5; ++i) p[static_cast<size_t>(6 + i)] = {2 + 5 * i, 10 + 12 * i, 18 + 11 * i};
    p[11] = {10, 10, 12};
    p[12] = {26, 26, 30};
    p[13] = {44, 44, 50};
    p[14] = {8, 20, 40};
    p[15] = {63, 63, 63};
    Canvas c = MakeCanvas(480, 360, p);
    for (int py = 0; py < 360; ++py)
        for (int px = 0; px < 480; ++px) {
            // The view plane lies 1 ahead at 300 pixels per unit. Rows grow downwards, hence the
            // minus; row 150 is the horizon and already counts as sky.
            double dx = (px - 240) / 300.0, dy = -(py - 150) / 300.0, dz = 1;
            const double dl = std::sqrt(dx * dx + dy * dy + dz * dz);
            // Scaling to length 1 is required by NearestSphere, whose equation leaves out the
            // squared length of the direction.
            dx /= dl, dy /= dl, dz /= dl;
            const Ray ray{dx, dy, dz};
            double distance = 0;
            if (const int hit = NearestSphere(ray, distance); hit >= 0)
                Plot(c, px, py, SphereColour(px, py, ray, kSpheres[static_cast<size_t>(hit)], distance));
            else if (dy < 0)
                Plot(c, px, py, FloorColour(px, py, ray));
            else
                Plot(c, px, py, Dither(px, py, dy * 8, {14, 6, 7}));
        }
    return c;
}

// A text-mode spreadsheet as it would look on a colour screen, cell by cell in the 8 x 16 font.
void Cells(Canvas& c, const Font& font, int col, int row, std::string_view text, uint8_t fg, uint8_t bg) {
    // One byte of text is one cell, so umlauts need the cp437 literals. The background covers just
    // the text's length, which is why full bars are first laid down as 80 blanks.
    FillRect(c, col * 8, row * 16, (col + static_cast<int>(text.size())) * 8 - 1, row * 16 + 15, bg);
    DrawString(c, font, col * 8, row * 16, text, fg);
}

// The menu bar, the formula line, the column heads and the household book in A to C.
void DrawSheet(Canvas& c, const Font& font) {
    Cells(c, font, 0, 0, std::string(80, ' '), 0, 7);
    Cells(c, font, 1, 0, "Datei  Bearbeiten  Ansicht  Formel  Wunsch  Hilfe", 0, 7);
    Cells(c, font, 1, 0, "D", 4, 7);
    Cells(c, font, 68, 0, "TABELLO 2.0", 1, 7);
    Cells(c, font, 0, 1, std::string(80, ' '), 15, 1);
    Cells(c, font, 1, 1, "C11: =WUNSCH(SUMME(C3:C9))", 14, 1);
    Cells(c, font, 0, 2, std::string(80, ' '), 0, 3);
    Cells(c, font, 0, 2, "    A                     B           C           D", 0, 3);
    struct Row {
        const char* a;
        const char* b;
        const char* c;
    };
    const Row rows[] = {{"HAUSHALTSBUCH 1995", "Soll", "Ist"},
                        {"Miete", "800,00", "800,00"},
                        {"Lebensmittel", "400,00", "612,35"},
                        {"Disketten", "20,00", "340,00"},
                        {"Shareware-Gebühren"_cp437, "0,00", "255,00"},
                        {"Rasenmäher-Simulator"_cp437, "35,00", "35,00"},
                        {"Sonnenbrille", "0,00", "19,95"},
                        {"Sonstiges", "?", "??"},
                        {"", "", ""},
                        {"Summe", "1255,00", "2062,30"},
                        {"nach WUNSCH()", "", "1255,00"}};
    // All 26 rows get a number, but only the first 11 have an entry in rows, so the continue keeps
    // the index inside the array. They fill screen rows 3 to 28.
    for (int r = 0; r < 26; ++r) {
        char number[8];
        std::snprintf(number, sizeof number, "%3d ", r + 1);
        Cells(c, font, 0, 3 + r, number, 0, 3);
        if (r >= 11) continue;
        const Row& row = rows[r];
        const uint8_t fg = r == 0 ? 11 : r >= 9 ? 14 : 15;
        Cells(c, font, 4, 3 + r, row.a, fg, 1);
        const std::string b = row.b, cc = row.c;
        // Aligns to the right by counting back from the column after the cell: "800,00" has 6
        // characters and starts at column 31. Column C does the same from 49.
        Cells(c, font, 37 - static_cast<int>(b.size()), 3 + r, b, fg, 1);
        Cells(c, font, 49 - static_cast<int>(cc.size()), 3 + r, cc, fg, 1);
    }
    // Paints the selected cell C11 over the value just drawn, in reversed colours. Its 11
    // characters from column 38 end at the same edge, 49.
    Cells(c, font, 38, 13, "    1255,00", 1, 7);
}

// A chart of the kind "cloud" in its own window.
void DrawCloudChart(Canvas& c, const Font& font) {
    for (int r = 4; r <= 13; ++r) Cells(c, font, 54, r, std::string(24, ' '), 15, 0);
    Cells(c, font, 54, 4, " Diagramm: Wolke       ", 0, 7);
    // Circles 0 to 3 form the lower row; 4 and 5 are moved back by 66 pixels to x = 502 and 524,
    // above the middle pair. The rectangle then closes the flat base.
    for (int k = 0; k < 6; ++k)
        FillCircle(c, 480 + 22 * k - (k > 3 ? 66 : 0), k > 3 ? 130 : 150, k > 3 ? 22 : 18, 15);
    FillRect(c, 462, 150, 590, 168, 15);
    DrawString(c, font, 476, 184, "Ausgaben", 7);
}

// The error dialog, centred, with a shadow.
void DrawErrorDialog(Canvas& c, const Font& font) {
    const int dc = 16, dr = 16, dw = 48, dh = 9;
    // Two columns to the right and one row down are both 16 pixels, so the shadow is even. It has
    // to be drawn before the dialog that covers most of it.
    FillRect(c, (dc + 2) * 8, (dr + 1) * 16, (dc + dw + 2) * 8 - 1, (dr + dh + 1) * 16 - 1, 0);
    for (int r = 0; r < dh; ++r) {
        std::string line(static_cast<size_t>(dw), ' ');
        line.front() = line.back() = '\xBA';
        if (r == 0 || r == dh - 1) {
            // Assigning the whole line wipes the side borders set above, so the corners are put in
            // afterwards.
            line.assign(static_cast<size_t>(dw), '\xCD');
            line.front() = r == 0 ? '\xC9' : '\xC8';
            line.back() = r == 0 ? '\xBB' : '\xBC';
        }
        Cells(c, font, dc, dr + r, line, 15, 4);
    }
    Cells(c, font, dc + 18, dr, " Fehler 0815 ", 14, 4);
    Cells(c, font, dc + 4, dr + 2, "Das Ergebnis entspricht nicht Ihren", 15, 4);
    Cells(c, font, dc + 4, dr + 3, "Erwartungen. Soll es angepasst werden?", 15, 4);
    Cells(c, font, dc + 5, dr + 6, "  Ja  ", 0, 7);
    Cells(c, font, dc + 15, dr + 6, " Ja, bitte ", 0, 7);
    Cells(c, font, dc + 30, dr + 6, " Abbrechen ", 8, 4);
}

Canvas Tabello(const Font& font) {
    // The standard 16 colours, as a text screen shows them.
    Palette p{};
    for (size_t i = 0; i < 16; ++i) p[i] = {kDefaultColours[i].r, kDefaultColours[i].g, kDefaultColours[i].b};
    Canvas c = MakeCanvas(640, 480, p, 1);
    DrawSheet(c, font);
    DrawCloudChart(c, font);
    DrawErrorDialog(c, font);
    // Row 29 is the last of the 30 text rows in 480 pixels, just below the sheet's last numbered
    // row.
    Cells(c, font, 0, 29, std::string(80, ' '), 0, 3);
    Cells(c, font, 1, 29, "F1 Hilfe  F2 Speichern  F9 Wunsch  F10 Menü"_cp437, 0, 3);
    Cells(c, font, 62, 29, "BEREIT  NUM  14:32", 0, 3);
    return c;
}

// A fern grown from the four affine maps of the classic iterated function system.
Canvas Farn() {
    Palette p{};
    p[0] = {2, 6, 4};
    for (int i = 1; i < 12; ++i) p[static_cast<size_t>(i)] = {4 + 2 * i, 12 + 4 * i, 4 + i};
    p[12] = {40, 30, 14};
    p[13] = {30, 20, 10};
    p[15] = {63, 63, 63};
    Canvas c = MakeCanvas(360, 440, p);
    std::vector<int> hits(360 * 440, 0);
    uint32_t seed = 12345;
    double x = 0, y = 0;
    for (int n = 0; n < 600000; ++n) {
        // Unsigned arithmetic wraps by definition, and the seed is fixed, so each run grows the
        // same fern. The top 24 bits then give r from 0 up to, but not including, 1.
        seed = seed * 1664525u + 1013904223u;
        const double r = (seed >> 8) / 16777216.0;
        double nx, ny;
        // The maps are chosen with shares of 1, 85, 7 and 7 percent: the stem, the step up to the
        // next smaller frond, and the two side leaves. Each needs the old x and y for both
        // results, hence nx and ny.
        if (r < 0.01)
            nx = 0, ny = 0.16 * y;
        else if (r < 0.86)
            nx = 0.85 * x + 0.04 * y, ny = -0.04 * x + 0.85 * y + 1.6;
        else if (r < 0.93)
            nx = 0.2 * x - 0.26 * y, ny = 0.23 * x + 0.22 * y + 1.6;
        else
            nx = -0.15 * x + 0.28 * y, ny = 0.26 * x + 0.24 * y + 0.44;
        x = nx, y = ny;
        const int px = static_cast<int>(180 + x * 40), py = static_cast<int>(430 - y * 41);
        // The first 21 points are left out, and the bounds test keeps the index inside hits. The
        // plant's foot is at pixel (180, 430), and y = 10 lands on row 20.
        if (n > 20 && px >= 0 && px < 360 && py >= 0 && py < 440) ++hits[static_cast<size_t>(py * 360 + px)];
    }
    for (int py = 0; py < 440; ++py)
        for (int px = 0; px < 360; ++px) {
            const int h = hits[static_cast<size_t>(py * 360 + px)];
            if (h == 0) continue;
            // The logarithm tames the crowded pixels, and height adds up to 4 shades, so the tip
            // is lighter. One hit at row 220 gives 1.66 + 2 = 3.66.
            const double light = std::log(1.0 + h) * 2.4 + (440 - py) / 110.0;
            Plot(c, px, py, Dither(px, py, light, Ramp(1, 11)));
        }
    FillPolygon(c, {{150, 430}, {210, 430}, {222, 440}, {138, 440}}, 13);
    FillRect(c, 150, 428, 210, 431, 12);
    return c;
}

// Two sets of rings, each harmless on its own.
Canvas Moire() {
    Palette p{};
    // Two sets of seven shades, dark blues from 1 and pale tones from 8, so one shade number works
    // in either set.
    for (int i = 0; i < 7; ++i) {
        p[static_cast<size_t>(1 + i)] = {2 + 2 * i, 2 + 3 * i, 10 + 5 * i};
        p[static_cast<size_t>(8 + i)] = {63 - 4 * i, 63 - 3 * i, 60 - i};
    }
    Canvas c = MakeCanvas(512, 384, p);
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 512; ++x) {
            const double d1 = std::hypot(x - 190.0, y - 170.0), d2 = std::hypot(x - 320.0, y - 214.0);
            // Odd and even rings of width 5 are combined like an exclusive or. Distances of 12 and
            // 23 give rings 2 and 4, an even sum and a dark pixel; 12 and 27 give a pale one.
            const int bit = (static_cast<int>(d1 / 5) + static_cast<int>(d2 / 5)) & 1;
            // The corners are 320 pixels from the centre, which gives 6, the last shade. The min
            // guards that limit on a larger canvas, where a dark 7 would spill into the pale set.
            const int shade = std::min(6, static_cast<int>(std::hypot(x - 256.0, y - 192.0) / 46));
            Plot(c, x, y, static_cast<uint8_t>(bit ? 8 + shade : 1 + shade));
        }
    return c;
}

// Portrait of the managing director, in the manner of the classical moderns.
Canvas Chef() {
    Palette p{};
    p[1] = {6, 8, 24};
    p[2] = {12, 16, 38};
    p[3] = {54, 40, 30};
    p[4] = {44, 28, 20};
    p[5] = {10, 8, 8};
    p[6] = {40, 4, 6};
    p[7] = {60, 60, 56};
    p[8] = {20, 20, 22};
    p[9] = {34, 34, 38};
    p[10] = {50, 40, 8};
    p[11] = {34, 24, 4};
    p[12] = {16, 40, 20};
    p[15] = {63, 63, 63};
    Canvas c = MakeCanvas(256, 320, p);
    // The ground is brightest in the middle column and fades to the sides, with up to half a shade
    // more towards the bottom, which sets the head off.
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 256; ++x)
            Plot(c, x, y, Dither(x, y, 1.0 - std::abs(x - 128) / 128.0 + y / 640.0, {1, 2}));
    // Suit, shirt and tie.
    FillPolygon(c, {{20, 320}, {50, 236}, {206, 236}, {236, 320}}, 8);
    FillPolygon(c, {{104, 236}, {152, 236}, {128, 300}}, 7);
    FillPolygon(c, {{122, 244}, {134, 244}, {140, 296}, {128, 312}, {116, 296}}, 6);
    FillPolygon(c, {{50, 236}, {104, 236}, {118, 300}, {90, 320}}, 9);
    // The face in two halves, one eye higher than the other.
    FillEllipse(c, 128, 160, 62, 80, 3);
    // Laid over the right half of the ellipse in a darker skin tone. It reaches x = 200, 10 pixels
    // past the oval, which gives the cheek its corner.
    FillPolygon(c, {{128, 78}, {200, 120}, {196, 220}, {128, 242}}, 4);
    FillEllipse(c, 104, 148, 13, 9, 7);
    FillCircle(c, 106, 148, 5, 5);
    FillEllipse(c, 156, 134, 11, 12, 7);
    FillCircle(c, 154, 136, 5, 12);
    ThickLine(c, 88, 130, 120, 134, 4, 5);
    ThickLine(c, 142, 116, 170, 112, 4, 5);
    FillPolygon(c, {{128, 140}, {146, 196}, {120, 192}}, 11);
    FillPolygon(c, {{98, 210}, {158, 206}, {150, 218}, {128, 212}, {104, 220}}, 5);
    // And the hat.
    FillRect(c, 50, 92, 206, 104, 5);
    FillPolygon(c, {{80, 94}, {90, 34}, {166, 30}, {176, 94}}, 5);
    FillRect(c, 82, 80, 174, 88, 6);
    // A gilded frame, since it is art.
    for (int i = 0; i < 10; ++i) FrameRect(c, i, i, 255 - i, 319 - i, i < 2 || i > 7 ? 11 : 10);
    return c;
}

} // namespace

// The order here is the order in which main writes the files. Only the three pictures with
// lettering take the font.
std::vector<Picture> DrawCataloguePictures(const Font& font) {
    std::vector<Picture> all;
    all.push_back({"see.png", Baggersee(font)});
    all.push_back({"plasma.png", Plasma()});
    all.push_back({"apfel.png", Apfelmann()});
    all.push_back({"testbild.png", Testbild(font)});
    all.push_back({"quadrat.png", RotesQuadrat()});
    all.push_back({"kugeln.png", Kugeln()});
    all.push_back({"tabello.png", Tabello(font)});
    all.push_back({"farn.png", Farn()});
    all.push_back({"moire.png", Moire()});
    all.push_back({"chef.png", Chef()});
    return all;
}

} // namespace mv::art
