/*
 * Paints the pictures of the demo pixel by pixel and returns each as a finished Canvas. Each
 * picture starts from a palette and a canvas of fixed size and is then painted back to front, so
 * later shapes cover earlier ones and the order of the calls matters. The title pictures and the
 * button band take their colours from TitlePalette, while the lock and the two logos build
 * palettes of their own. Colours are palette indices throughout, and gradients come from giving
 * Dither a fractional position on a short ramp of indices.
 */
#include "resources.hpp"
#include "platform/cp437.hpp"

#include <cmath>
#include <numbers>

namespace mv::art {

// Number 0 selects the night colours and every other value the sunset ones. DrawTitlePicture makes
// the same split, so picture and palette stay matched.
Palette TitlePalette(int number) {
    Palette p{};
    if (number == 0) {
        p[1] = {0, 0, 22};
        p[2] = {0, 16, 40};
        p[3] = {32, 32, 34};
        p[4] = {34, 0, 0};
        p[7] = {50, 50, 48};
        p[8] = {14, 14, 16};
        p[9] = {8, 34, 56};
        p[10] = {40, 56, 63};
        p[11] = {63, 46, 0};
        p[12] = {41, 5, 3};
        p[15] = {62, 62, 58};
    } else {
        p[1] = {18, 0, 22};
        p[2] = {44, 6, 26};
        p[3] = {32, 30, 28};
        p[4] = {30, 2, 10};
        p[7] = {54, 50, 40};
        p[8] = {15, 13, 12};
        p[9] = {60, 26, 6};
        p[10] = {63, 52, 18};
        p[11] = {63, 54, 14};
        p[12] = {37, 6, 16};
        p[15] = {63, 62, 54};
    }
    // The copies must follow the entries they read. They make bit 0 alone decide what shows on
    // colour 4: 5 (0101) looks like 7 (0111), and 6 (0110) looks like the bare 4 (0100). Entries
    // 13 and 14 do the same on colour 12.
    p[5] = p[7];
    p[6] = p[4];
    p[13] = p[15];
    p[14] = p[12];
    return p;
}

namespace {

// Night-blue copper bar with the name in white and a small emblem of rings.
void DrawNightTitle(Canvas& c, const Font& font) {
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 640; ++x) {
            // The first factor peaks in the middle rows and the second dims the left end to 55
            // percent: row 15 gives about 1.07 at x = 0 and 1.94 at x = 639.
            const double v = 2.0 * (1.0 - std::abs(y - 15.5) / 16.0) * (0.55 + 0.45 * x / 639.0);
            Plot(c, x, y, Dither(x, y, v, {1, 2, 9}));
        }
    // The largest disc goes first, so each smaller one leaves a ring of the one before: radii 14,
    // 11, 8, 5 and 2 give r / 3 = 4, 3, 2, 1 and 0, hence colours 0, 11, 0, 11 and 0.
    for (int r = 14; r >= 2; r -= 3) FillCircle(c, 24, 16, r, (r / 3) % 2 ? 11 : 0);
    DrawString(c, font, 52, 0, "MOLTIVAN", 0, 2, 2);
    DrawOutlined(c, font, 48, -2, "MOLTIVAN", 15, 1, 2, 2);
    DrawString(c, font, 200, 1, "Der Software-Katalog für Anspruchslose"_cp437, 10);
    DrawString(c, font, 200, 15, "Ausgabe 1995 · Diskette 1 von 1"_cp437, 11);
    // Each bar is one row taller than the last: the top climbs from row 24 at x = 552 to row 11 at
    // x = 630.
    for (int x = 552; x < 636; x += 6) FillRect(c, x, 24 - (x - 552) / 6, x + 3, 29, x % 12 == 0 ? 11 : 10);
}

// Sunset stripes behind the name, the sun sinking at the right.
void DrawSunsetTitle(Canvas& c, const Font& font) {
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 640; ++x) Plot(c, x, y, Dither(x, y, 3.0 * y / 31.0, {1, 2, 9, 10}));
    for (int y = 0; y < 32; ++y)
        for (int x = 470; x < 640; ++x) {
            // The centre lies below the last row, so only the upper part of the sun shows. The
            // factor 1.2 flattens it: radius 30 reaches just 25 rows up, to about row 9.
            const double d = std::hypot(x - 590.0, (y - 34.0) * 1.2);
            // Stripe rows such as 15, 16, 20 and 21 stay unpainted, so the sky gradient shows
            // through.
            const bool stripe = y > 12 && (y % 5) < 2;
            if (d < 30 && !stripe) Plot(c, x, y, d < 26 ? 10 : 11);
        }
    for (int y = 26; y < 32; ++y) FillRect(c, 0, y, 639, y, y % 2 ? 1 : 2);
    DrawOutlined(c, font, 14, -2, "MOLTIVAN", 15, 1, 2, 2);
    DrawString(c, font, 168, 0, "Herbst/Winter-Ausgabe · noch mehr Einträge"_cp437, 15);
    DrawString(c, font, 168, 15, "Alle Preise verstehen sich als Vorschlag.", 0);
}

} // namespace

Canvas DrawTitlePicture(int number, const Font& font) {
    Canvas c = MakeCanvas(640, 32, TitlePalette(number));
    if (number == 0)
        DrawNightTitle(c, font);
    else
        DrawSunsetTitle(c, font);
    return c;
}

namespace {

// Both x0 and x1 belong to the button, so 2 to 30 is 29 pixels wide with its middle at 16, the cx
// handed to ArrowIcon. The other icons take the left edge instead; moving a button means changing
// its icon's argument too.
void Button(Canvas& c, int x0, int x1) {
    FrameRect(c, x0, 0, x1, 29, 0);
    FillRect(c, x0 + 1, 1, x1 - 1, 28, 7);
    Bevel(c, x0 + 1, 1, x1 - 1, 28, 15, 8);
    Bevel(c, x0 + 2, 2, x1 - 2, 27, 15, 3);
}

// A black arrow goes down first and a smaller amber one on top, which leaves a black rim. The
// directions mirror each other about row 15: tips at 6.5 and 23.5, bases at 16.5 and 13.5.
void ArrowIcon(Canvas& c, int cx, bool up) {
    const double tip = up ? 6.5 : 23.5, base = up ? 16.5 : 13.5;
    const double stemEnd = up ? 23.5 : 6.5;
    FillPolygon(c, {{cx - 9.0, base}, {cx + 0.0, tip}, {cx + 9.0, base}}, 0);
    FillRect(c, cx - 3, up ? 16 : 7, cx + 3, static_cast<int>(up ? stemEnd : 13), 0);
    FillPolygon(c,
                {{cx - 6.0, up ? base - 1.0 : base + 1.0},
                 {cx + 0.0, up ? tip + 3.5 : tip - 3.5},
                 {cx + 6.0, up ? base - 1.0 : base + 1.0}},
                11);
    FillRect(c, cx - 1, up ? 15 : 8, cx + 1, up ? 21 : 14, 11);
}

// Offsets count from the button's left edge; 7 to 22 leaves seven pixels on either side in a
// 30-pixel button.
void FloppyIcon(Canvas& c, int x0) {
    FillRect(c, x0 + 7, 6, x0 + 22, 23, 0);
    FillRect(c, x0 + 8, 7, x0 + 21, 22, 8);
    FillRect(c, x0 + 11, 7, x0 + 18, 12, 3);
    FillRect(c, x0 + 16, 8, x0 + 17, 11, 8);
    FillRect(c, x0 + 10, 15, x0 + 19, 22, 15);
    FillRect(c, x0 + 11, 17, x0 + 18, 17, 3);
    FillRect(c, x0 + 11, 19, x0 + 18, 19, 3);
    Plot(c, x0 + 21, 7, 7);
}

void QuitIcon(Canvas& c, int x0) {
    const double cx = x0 + 14.5, cy = 14.5;
    FillCircle(c, cx, cy, 10.5, 0);
    FillCircle(c, cx, cy, 9.5, 4);
    FillCircle(c, cx - 2, cy - 2, 5, 12);
    FillCircle(c, cx - 1, cy - 1, 6.5, 4);
    Ring(c, cx, cy + 0.5, 3.5, 5.6, 15);
    // Cuts a gap in the top of the ring with the disc's own colour, so that the narrower white bar
    // drawn next stands apart from it.
    FillRect(c, static_cast<int>(cx) - 2, 6, static_cast<int>(cx) + 2, 14, 4);
    FillRect(c, static_cast<int>(cx) - 1, 7, static_cast<int>(cx), 14, 15);
}

} // namespace

Canvas DrawButtonBand(const Font& font) {
    Canvas c = MakeCanvas(640, 32, TitlePalette(0), 7);
    FillRect(c, 0, 31, 639, 31, 8);
    Button(c, 2, 30);
    ArrowIcon(c, 16, true);
    Button(c, 33, 61);
    ArrowIcon(c, 47, false);
    Button(c, 577, 606);
    FloppyIcon(c, 577);
    Button(c, 608, 637);
    QuitIcon(c, 608);
    // The message strip: planes 2 and 3 only (colour 8), so messages drawn into planes 0 and 1
    // show in colour 11 and clearing them restores the plain strip.
    Bevel(c, 75, 4, 564, 27, 8, 15);
    FillRect(c, 76, 5, 563, 26, 0);
    // The strip covers x 80 to 559, which is exactly the byte columns 10 to 69, and 16 rows.
    FillRect(c, 80, 8, 559, 23, 8);
    DrawString(c, font, 64, 7, "»"_cp437, 3);
    DrawString(c, font, 566, 7, "«"_cp437, 3);
    return c;
}

Canvas DrawLockPicture() {
    Palette palette{};
    palette[15] = {63, 63, 63};
    Canvas c = MakeCanvas(640, 412, palette);
    // Only byte columns 1 to 78: the viewer clears plane 3 there and nowhere else.
    FrameRect(c, 14, 6, 625, 405, 15);
    FrameRect(c, 17, 9, 622, 402, 15);
    const double cx = 320, top = 120;
    // The shackle starts as a full ring whose lower half the black rectangle wipes out. The wipe
    // reaches row 223, so it must come before the legs and the body, which begin at rows 160 and
    // 190.
    Ring(c, cx, top + 40, 46, 62, 15);
    FillRect(c, static_cast<int>(cx) - 63, static_cast<int>(top) + 40, static_cast<int>(cx) + 63,
             static_cast<int>(top) + 103, 0);
    FillRect(c, static_cast<int>(cx) - 62, static_cast<int>(top) + 40, static_cast<int>(cx) - 47,
             static_cast<int>(top) + 70, 15);
    FillRect(c, static_cast<int>(cx) + 47, static_cast<int>(top) + 40, static_cast<int>(cx) + 62,
             static_cast<int>(top) + 70, 15);
    FillRect(c, static_cast<int>(cx) - 90, static_cast<int>(top) + 70, static_cast<int>(cx) + 90,
             static_cast<int>(top) + 220, 15);
    FillCircle(c, cx, top + 130, 16, 0);
    FillPolygon(c, {{cx - 8, top + 135}, {cx + 8, top + 135}, {cx + 13, top + 185}, {cx - 13, top + 185}}, 0);
    // Punches single black pixels into the body on a grid of 8, keeping a circle of radius 48
    // around (320, 270) free so that no dot touches the keyhole's edge.
    for (int x = static_cast<int>(cx) - 80; x <= static_cast<int>(cx) + 80; x += 8)
        for (int y = static_cast<int>(top) + 78; y <= static_cast<int>(top) + 212; y += 8)
            if (std::hypot(x - cx, y - (top + 150)) > 48) Plot(c, x, y, 0);
    return c;
}

Canvas DrawIntroLogo(const Font& font) {
    // Viewed with its own palette the logo shows every band lit; the intro ignores this palette.
    Palette p{};
    const Colour rainbow[7] = {{63, 0, 0},  {63, 37, 0}, {63, 63, 0}, {0, 63, 0},
                               {0, 63, 63}, {0, 0, 63},  {63, 0, 63}};
    // Entries 1 to 7 hold the bands at half strength and 8 to 14 at full strength, so band g
    // always pairs with g + 7: band 2 has {31, 18, 0} in entry 2 and {63, 37, 0} in entry 9.
    for (int g = 1; g <= 7; ++g) {
        const Colour& r = rainbow[g - 1];
        p[static_cast<size_t>(g)] = {r.red / 2, r.green / 2, r.blue / 2};
        p[static_cast<size_t>(g + 7)] = r;
    }
    p[15] = {63, 63, 63};
    Canvas c = MakeCanvas(560, 320, p);
    // Seven arches, band 1 outermost; each band shaded from its dim to its bright colour.
    const double cx = 279.5, cy = 250;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 560; ++x) {
            const double d = std::hypot(x + 0.5 - cx, (y + 0.5 - cy) * 1.15);
            if (y + 0.5 > cy || d > 270 || d < 270 - 7 * 28) continue;
            // The whole part of into picks the band and the rest, f, the place across it. At d =
            // 239.2, into is 1.1, so band 2 is at f = 0.1 and shade 0.5, halfway between colours 2
            // and 9. Beyond f = 0.88 nothing is painted, which separates the bands.
            const double into = (270 - d) / 28;
            const int g = static_cast<int>(into) + 1;
            const double f = into - (g - 1);
            if (f > 0.88) continue;
            const double shade = f < 0.2 ? f / 0.2 : f > 0.7 ? (0.88 - f) / 0.18 : 1.0;
            Plot(c, x, y, Dither(x, y, shade, {static_cast<uint8_t>(g), static_cast<uint8_t>(g + 7)}));
        }
    // Speed lines under the arch run through the bands as well.
    for (int g = 1; g <= 7; ++g) {
        const int y = 256 + 6 * g;
        FillRect(c, 40 + 18 * g, y, 519 - 18 * g, y + 2, static_cast<uint8_t>(g + 7));
        FillRect(c, 40 + 18 * g, y + 3, 519 - 18 * g, y + 3, static_cast<uint8_t>(g));
    }
    DrawBoldOutlined(c, font, 86, 140, "MOLTIVAN", 15, 0, 6, 6, 3);
    // The text is drawn at double width, so its width at scale 1 is already half of what it covers
    // and centres it on 280.
    DrawOutlined(c, font, 280 - TextWidth("p r ä s e n t i e r t"_cp437, 1), 304,
                 "p r ä s e n t i e r t"_cp437, 15, 0, 2, 1);
    return c;
}

Canvas DrawClosingLogo(const Font& font) {
    Palette p{};
    for (int i = 1; i <= 8; ++i) p[static_cast<size_t>(i)] = {20 + 5 * i, 10 + 6 * i, 2 + 3 * i};
    p[9] = {10, 2, 18};
    p[10] = {24, 8, 36};
    p[11] = {40, 20, 54};
    p[12] = {30, 30, 34};
    p[13] = {44, 44, 50};
    p[14] = {56, 56, 60};
    p[15] = {63, 63, 63};
    Canvas c = MakeCanvas(560, 136, p);
    for (int y = 0; y < 136; ++y)
        for (int x = 0; x < 560; ++x) {
            const double d = std::hypot((x - 279.5) / 2.2, y - 67.5) / 70.0;
            if (d < 1.0) Plot(c, x, y, Dither(x, y, 2.0 * (1.0 - d), {0, 9, 10, 11}));
        }
    const char* title = "Auf Wiedersehen!";
    const int tx = 280 - TextWidth(title, 4) / 2;
    // This second canvas serves only as a mask for the letters. The title goes in twice, two
    // pixels apart, to thicken the strokes, and the black shadow on c repeats that pair four
    // pixels right and down.
    Canvas letters = MakeCanvas(560, 136, p);
    DrawString(letters, font, tx, -6, title, 1, 4, 5);
    DrawString(letters, font, tx + 2, -6, title, 1, 4, 5);
    DrawString(c, font, tx + 4, -2, title, 0, 4, 5);
    DrawString(c, font, tx + 6, -2, title, 0, 4, 5);
    for (int y = 0; y < 136; ++y)
        for (int x = 0; x < 560; ++x)
            if (PixelAt(letters, x, y)) {
                // The value swings between 1 and 8 along the rows: darkest at row 14, brightest at
                // 38, dark again at 62. Colour 0 heads the ramp so that a value equals its palette
                // index.
                const double t = std::abs(std::sin((y - 14) / 48.0 * std::numbers::pi));
                Plot(c, x, y, Dither(x, y, 1.0 + 7.0 * t, {0, 1, 2, 3, 4, 5, 6, 7, 8}));
            }
    const char* line1 = "MOLTIVAN Software-Versand GmbH & Co. KG i.L.";
    const char* line2 = "Wir haben Ihre Zeit gerne verschwendet.";
    DrawString(c, font, 280 - TextWidth(line1) / 2, 96, line1, 14);
    DrawString(c, font, 280 - TextWidth(line2) / 2, 114, line2, 13);
    return c;
}

} // namespace mv::art
