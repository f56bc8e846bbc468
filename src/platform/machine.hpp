#pragma once
// The simulated PC: plain state that the program writes as it would write the hardware.
// A Host (host.hpp) is the only bridge between this model and the outside world.

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <random>
#include <string>

namespace mv {

struct Host;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kBytesPerRow = 80;
constexpr int kPlaneSize = kBytesPerRow * kScreenHeight;
constexpr int kScreenPixels = kScreenWidth * kScreenHeight;

enum class DisplayMode : uint8_t { Text, Graphics };

// The standard 16 colours that both display modes start with, as 6-bit values.
inline constexpr std::array<Rgb, 16> kDefaultColours = {{{0, 0, 0},
                                                         {0, 0, 42},
                                                         {0, 42, 0},
                                                         {0, 42, 42},
                                                         {42, 0, 0},
                                                         {42, 0, 42},
                                                         {42, 21, 0},
                                                         {42, 42, 42},
                                                         {21, 21, 21},
                                                         {21, 21, 63},
                                                         {21, 63, 21},
                                                         {21, 63, 63},
                                                         {63, 21, 21},
                                                         {63, 21, 63},
                                                         {63, 63, 21},
                                                         {63, 63, 63}}};

// Each row's colours are kept for bands of columns, so that a register change recolours only the
// part of a row that holds the colour (the browser's description pane is its right half).
constexpr int kColumnBands = 8;
constexpr int kBandBytes = kBytesPerRow / kColumnBands;

using BandColours = std::array<uint16_t, kColumnBands>;

constexpr std::array<BandColours, kScreenHeight> OnlyColourZero() {
    std::array<BandColours, kScreenHeight> rows{};
    for (auto& r : rows) r.fill(1);
    return rows;
}

struct Vga {
    std::array<std::array<uint8_t, kPlaneSize>, 4> planes{};
    uint8_t planeMask = 15;
    std::array<Rgb, 16> dac = kDefaultColours;
    DisplayMode mode = DisplayMode::Text;
    // The colour index of every pixel, so that a host turns a row into pixels without gathering bits
    // from four planes. Writes only mark their rows; TakeChangedRows (vga.hpp) brings the written
    // rows up to date, so that a run nobody watches (the headless runner) never pays for the mirror.
    std::array<uint8_t, kScreenPixels> indices{};
    // Rows written since a host last took the changed rows: their mirror lags the planes until then.
    std::bitset<kScreenHeight> changedRows;
    // The colour registers changed since then, one bit a register.
    uint16_t recoloured = 0;
    // For each row not in changedRows, the colour indices each of its bands holds, one bit an index.
    std::array<BandColours, kScreenHeight> rowColours = OnlyColourZero();
    // Bumped on every change that shows, so hosts convert only when something changed.
    uint64_t generation = 0;
};

struct ConsoleCell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07; // foreground in the low nibble, background in bits 4-6
    bool operator==(const ConsoleCell&) const = default;
};

constexpr int kConsoleColumns = 80;
constexpr int kConsoleRows = 25;

struct Console {
    std::array<ConsoleCell, kConsoleColumns * kConsoleRows> cells{};
    int row = 1, column = 1; // 1-based cursor
    uint8_t foreground = 7, background = 0;
    // Set after a character went into column 80 of the bottom row: the move to the next row,
    // with its scroll, waits for the next output.
    bool wrapPending = false;
    // What was printed, as plain code page 437 text with line ends, for transcripts.
    std::string transcript;
    bool transcriptAtLineStart = true; // kept apart, since hosts drain the transcript as it grows
    uint64_t generation = 0;
};

struct MouseDriver {
    bool installed = true; // the host says whether a pointing device exists
    int16_t x = 320, y = 240;
    uint16_t buttons = 0;
    int16_t xMin = 0, xMax = 639, yMin = 0, yMax = 479;
    int visibility = -1; // shown while 0
    std::array<uint16_t, 16> screenMask{};
    std::array<uint16_t, 16> cursorMask{};
    int16_t hotX = 0, hotY = 0;
    bool readSinceChange = false; // set when the program read the buttons
    uint16_t latchedRelease = 0;  // buttons let go before the program read them pressed
};

struct Keyboard {
    std::deque<std::string> keys; // each key: one byte, or 0 followed by a scan code
};

struct Failures {
    bool recording = false;
    int errorNumber = 0;
};

struct Machine {
    Host* host = nullptr;
    Vga vga;
    Console console;
    Keyboard keyboard;
    MouseDriver mouse;
    Failures failures;
    std::string directory = "."; // the current directory of the run
    std::string commandTail;
    // The user asked for calmer flashing: the whole screen changes at most twice a second.
    bool reduceFlashing = false;
    bool coprocessor = true;
    std::mt19937 random{1};
    // Input polls that found nothing since the last retrace wait, pause or clock reading;
    // several in a row mean the program sits in a pure input-wait loop.
    int emptyPolls = 0;
};

// Empty input polls in a row that make a pure input-wait loop.
constexpr int kInputWaitPolls = 4;

// True while the program only waits for input and none is waiting: a host may then sleep until
// the next event instead of returning at once.
inline bool InInputWait(const Machine& m) {
    return m.emptyPolls >= kInputWaitPolls && m.keyboard.keys.empty();
}

} // namespace mv
