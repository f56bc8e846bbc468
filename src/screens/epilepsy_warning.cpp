/*
 * Shows a framed epilepsy warning, waits for a key or click, then flashes a red and white pattern
 * until the next one. The pattern is drawn once in colours 0 and 1; after that only these two
 * palette entries change. The screen should be faded out before the call, as SpecialText does, and
 * it is left black.
 */
#include "screens/epilepsy_warning.hpp"

#include "archive/font.hpp"
#include "archive/palette.hpp"
#include "input/pointer.hpp"
#include "platform/cp437.hpp"
#include "platform/keyboard.hpp"
#include "platform/timing.hpp"
#include "platform/vga.hpp"

#include <array>
#include <string_view>

namespace mv {

namespace {

// Double blanks stretch every line but the last to 60 characters, which gives an even right margin
// in a fixed-width font.
constexpr std::array<std::string_view, 9> kWarningLines{
    "Bei einem  sehr kleinen Prozentsatz von Personen  kann es zu",
    "epileptischen Anfällen  kommen, wenn sie bestimmten Lichtre-"_cp437,
    "flexen oder  Lichtmustern ausgesetzt werden, denen man heute",
    "überall begegnet.  Auch Personen, die  zuvor noch nie  einen"_cp437,
    "Anfall hatten,  könnten an bisher  nicht erkannter Epilepsie"_cp437,
    "leiden. Konsultieren Sie sofort  Ihren Arzt,  wenn eines der",
    "folgenden  Symptome auftreten sollte:  Schwindelgefühl, Seh-"_cp437,
    "störung, Muskelzucken oder jegliche Art unkontrollierter Be-"_cp437,
    "wegung, Bewußtseinsverlust, Desorientierung oder Krämpfe."_cp437,
};

} // namespace

void EpilepsyWarning(Program& p) {
    Machine& m = p.m;
    ClearGraphics(m);
    for (int d = 0; d < 3; ++d) DrawBox(m, 38 + d, 132 + d, 601 - d, 347 - d, 2);
    // Plane 0 alone gives the text colour 1, so it can fade to grey while the frame in colour 2
    // fades to red.
    SetPlaneMask(m, 1);
    DrawText(p, 31, 145, "EPILEPSIE WARNUNG");
    for (size_t line = 0; line < kWarningLines.size(); ++line)
        DrawText(p, 10, 173 + 18 * static_cast<int>(line), kWarningLines[line]);
    SetPlaneMask(m, 15);

    for (int v = 1; v <= 55; v += 2) {
        const auto level = static_cast<uint8_t>(v);
        SetPaletteEntry(m, 1, level, level, level);
        SetPaletteEntry(m, 2, level, 0, 0);
        WaitRetrace(m, 1);
    }
    WaitKeyOrClick(p);
    // Without this, a button still held from closing the warning would also end the flashing at
    // once.
    WaitPointerRelease(p);
    SetPaletteEntry(m, 2, 0, 0, 0);

    int flashPhase = 0;
    // Five passes go from the full screen inwards, with y at 0, 48, 96, 144 and 192. Diagonal
    // quadrants share a colour and each pass swaps the two; the first pass already covers the
    // whole warning.
    for (int i = 0; i <= 256; i += 64) {
        const int y = i * 3 / 4;
        const auto lit = static_cast<uint8_t>(flashPhase);
        const auto dark = static_cast<uint8_t>(1 - flashPhase);
        FillBox(m, i, y, 319, 239, lit);
        FillBox(m, 639 - i, y, 320, 239, dark);
        FillBox(m, 639 - i, 479 - y, 320, 240, lit);
        FillBox(m, i, 479 - y, 319, 240, dark);
        flashPhase = 1 - flashPhase;
    }

    // With reduced flashing a phase lasts half a second; keys and buttons are read as often as ever.
    const int phaseRetraces = m.reduceFlashing ? 30 : 2;
    // One of the two entries is lit at a time: phase 0 shows colour 0 in red, phase 1 shows colour
    // 1 in white.
    for (bool stop = false; !stop;) {
        flashPhase = 1 - flashPhase;
        SetPaletteEntry(m, 0, static_cast<uint8_t>(63 * (1 - flashPhase)), 0, 0);
        const auto white = static_cast<uint8_t>(63 * flashPhase);
        SetPaletteEntry(m, 1, white, white, white);
        for (int waited = 0; waited < phaseRetraces && !stop; waited += 2) {
            WaitRetrace(m, 2);
            stop = !ReadKey(m).empty() || ReadPointer(p) != 0;
        }
    }
    // The lit entry has the same number as the phase, so clearing it turns the whole screen black.
    SetPaletteEntry(m, flashPhase, 0, 0, 0);
}

} // namespace mv
