/*
 * Plays the opening logo by palette changes alone: the picture is drawn once, then rainbow bands
 * run through colours 1 to 14 while colour 15 follows a timetable of its own. Each round of 32
 * ticks brings up a new band and hue. A key or pointer button ends it, and GraphicsStart then
 * fades out.
 */
#include "screens/intro.hpp"

#include "archive/archive.hpp"
#include "archive/palette.hpp"
#include "archive/picture.hpp"
#include "input/pointer.hpp"
#include "platform/keyboard.hpp"
#include "platform/numbers.hpp"
#include "platform/timing.hpp"

namespace mv {

namespace {

constexpr std::array<Rgb, 12> kRainbowTable{{
    {63, 0, 0},
    {63, 37, 0},
    {63, 63, 0},
    {45, 63, 0},
    {0, 63, 0},
    {0, 63, 40},
    {0, 63, 63},
    {0, 40, 63},
    {0, 0, 63},
    {43, 0, 63},
    {63, 0, 63},
    {63, 0, 40},
}};

// Multiplying first matters in integers: 63 * 63 / 127 gives 31, while 63 / 127 alone would give
// 0.
void SetScaled(Machine& m, int index, Rgb colour, int numerator, int denominator) {
    SetPaletteEntry(m, index, static_cast<uint8_t>(colour.r * numerator / denominator),
                    static_cast<uint8_t>(colour.g * numerator / denominator),
                    static_cast<uint8_t>(colour.b * numerator / denominator));
}

void SetGrey(Machine& m, int index, int level) {
    const auto v = static_cast<uint8_t>(level);
    SetPaletteEntry(m, index, v, v, v);
}

// Step i of 63 of one round: the band of this hue comes up while the band two rounds old, once
// the first 63 ticks are over, goes down.
void ShiftRainbow(Machine& m, int band, int hue, int i, int tick) {
    if (tick > 63) {
        // Two bands back in a ring of seven: band 1 gives 5 % 7 + 1 = 6. Adding 10 modulo 12 takes
        // the hue two back in the same way.
        const int old = (band + 4) % 7 + 1;
        const Rgb oldColour = kRainbowTable[static_cast<size_t>((hue + 10) % 12)];
        SetScaled(m, old, oldColour, 63 - i, 127);
        SetScaled(m, old + 7, oldColour, 63 - i, 63);
    }
    const Rgb colour = kRainbowTable[static_cast<size_t>(hue)];
    // Colours 1 to 7 reach about half brightness, colours 8 to 14 the full value of the same hue.
    SetScaled(m, band, colour, i, 127);
    SetScaled(m, band + 7, colour, i, 63);
}

// Colour 15 by the tick: it fades in, sinks slowly, then flickers at random and stays.
void SetLogoWhite(Machine& m, int tick, int& flash) {
    // The pieces join without a jump: the rise ends at 62, tick 152 starts from 100 - 38 = 62, and
    // tick 403 reaches 0.
    if (tick < 32) {
        SetGrey(m, 15, 2 * tick);
    } else if (tick >= 152 && tick <= 403) {
        SetGrey(m, 15, 100 - tick / 4);
    } else if (tick >= 404 && tick <= 498) {
        if (RandomNumber(m) > 0.3) flash = 63 * static_cast<int>(2 * RandomNumber(m));
        SetGrey(m, 15, flash);
    }
}

} // namespace

void IntroAnimation(Program& p) {
    Machine& m = p.m;
    PcxDecoderAt(p, -1, -1, RequireResource(p, "RUNLOGO.PCX"), PictureColours::Keep);

    int band = 0, hue = 0, tick = 0, flash = 0;
    for (bool running = true; running;) {
        band = band % 7 + 1;
        hue = (hue + 1) % 12;
        for (int i = 1; i <= 63 && running; i += 2) {
            ShiftRainbow(m, band, hue, i, tick);
            SetLogoWhite(m, tick, flash);
            // Stops at 499, past the last case of SetLogoWhite, so the final level stays.
            if (tick < 499) ++tick;

            if (KeyWaiting(m) || ReadPointer(p) != 0)
                running = false;
            else
                WaitRetrace(m, 1);
        }
    }

    // Takes out the key that ended the intro, so that the browser does not act on it.
    while (!ReadKey(m).empty()) {}
    // The loop wrote straight to the hardware; p.palette has to match the screen again before the
    // fade-out that follows.
    for (int i = 1; i <= 15; ++i) p.palette[static_cast<size_t>(i)] = GetPaletteEntry(m, i);
}

} // namespace mv
