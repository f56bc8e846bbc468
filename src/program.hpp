#pragma once
// The program-wide state: one plain struct per owning subsystem, all owned by one Program.

#include "archive/format.hpp"
#include "archive/records.hpp"
#include "layout.hpp"
#include "platform/machine.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace mv {

struct RunState {
    std::string commandLine; // lower-cased command tail
    int16_t startMinute = 0;
};

using PaletteTable = std::array<Rgb, 16>;

struct BitmapFont {
    std::array<uint8_t, format::kFontBytes> glyphs{};
};

struct InputState {
    int16_t mousePresent = 0; // what the driver's reset said: -1 with a pointing device, else 0
    int16_t pointerX = 0, pointerY = 0;
};

struct BrowserState {
    int16_t topPosition = 0;
    int16_t selectedRow = 1;
    int16_t drawnTop = 0;
    int16_t currentEntry = 0;
    int16_t autoRepeat = 0;
};

struct PaneState {
    int16_t descriptionLayer = 0;
    int32_t shownDescription = 0;
};

// The failure message reaches one column past the strip (17 to 70), onto the button band; the next
// clearing of the strip puts back what planes 0 and 1 held there, so that no "!" stays beside it.
struct MessageStripState {
    bool failureShown = false;
    std::array<std::array<uint8_t, kMessageStripRows>, 2> coveredBand{};
};

struct Program {
    explicit Program(Machine& machine) : m(machine) {}
    Machine& m;
    RunState run;
    Archive archive;
    PaletteTable palette{};
    BitmapFont font;
    int16_t titlePictureNumber = 0;
    InputState input;
    BrowserState browser;
    PaneState pane;
    MessageStripState strip;
};

} // namespace mv
