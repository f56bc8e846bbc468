/*
 * Fills the screen with red, green and blue waves until a key is pressed. Each group of three rows
 * holds one row per colour, and all three read their level from one table. Red runs up the screen,
 * green down, and blue up at half speed.
 */
#include "screens/wave_animation.hpp"

#include "archive/palette.hpp"
#include "platform/keyboard.hpp"
#include "platform/numbers.hpp"
#include "platform/timing.hpp"
#include "platform/vga.hpp"

namespace mv {

// The sine gives values from 1.7 to 5.3, cut to levels 1 to 5. Index -1 is needed for red at phase
// 0 in row 0, index 718 for green at phase 0 with y = 477.
std::array<int8_t, 720> MakeWaveTable() {
    std::array<int8_t, 720> table{};
    for (int k = -1; k <= 718; ++k)
        table[static_cast<size_t>(k + 1)] = static_cast<int8_t>(1.8 * Sine(k / 19.0) + 3.5);
    return table;
}

void WaveAnimation(Program& p) {
    Machine& m = p.m;
    ClearGraphics(m);
    const std::array<int8_t, 720> waveTable = MakeWaveTable();
    const auto wave = [&](int k) { return static_cast<uint8_t>(waveTable[static_cast<size_t>(k + 1)]); };

    // The levels run from 15 to 63 in steps of 12: red in entries 1 to 5, green in 6 to 10, blue
    // in 11 to 15.
    for (int s = 1; s <= 5; ++s) {
        const auto level = static_cast<uint8_t>(12 * s + 3);
        p.palette[static_cast<size_t>(s)] = {level, 0, 0};
        p.palette[static_cast<size_t>(5 + s)] = {0, level, 0};
        p.palette[static_cast<size_t>(10 + s)] = {0, 0, level};
    }
    for (int i = 1; i <= 15; ++i) {
        const Rgb& c = p.palette[static_cast<size_t>(i)];
        SetPaletteEntry(m, i, c.r, c.g, c.b);
    }

    int phase = 0;
    while (ReadKey(m).empty()) {
        // Each row is drawn only when its colour differs from the one it had one phase earlier.
        for (int y = 0; y <= 477; y += 3) {
            const uint8_t red = wave(phase + y);
            if (red != wave(phase + y - 1)) DrawLine(m, 0, y, 639, y, red);
            const auto green = static_cast<uint8_t>(5 + wave(240 + y - phase));
            if (green != 5 + wave(241 + y - phase)) DrawLine(m, 0, y + 1, 639, y + 1, green);
            const auto blue = static_cast<uint8_t>(10 + wave(phase / 2 + y));
            if (blue != 10 + wave((phase - 1) / 2 + y)) DrawLine(m, 0, y + 2, 639, y + 2, blue);
        }
        // A wave is about 119.4 steps long, so 240 is close to two of them and the jump back to 0
        // hardly shows.
        phase = (phase + 1) % 240;
        WaitRetrace(m, 1);
    }
    FadeOut(p);
}

} // namespace mv
