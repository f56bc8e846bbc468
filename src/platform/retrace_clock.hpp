#pragma once
// The vertical retrace as a host that runs in real time paces it: 60 a second in graphics mode
// (640 x 480), 70 in text mode, on a grid that starts anew at each mode change.

#include "platform/machine.hpp"

#include <cstdint>

namespace mv {

constexpr double kGraphicsRetrace_hz = 60, kTextRetrace_hz = 70;

constexpr double RetraceRate_hz(DisplayMode mode) {
    return mode == DisplayMode::Graphics ? kGraphicsRetrace_hz : kTextRetrace_hz;
}

struct RetraceClock {
    double origin_s = 0; // wall time of the grid's slot 0
    double rate_hz = kTextRetrace_hz;
    int64_t last = 0; // grid slot of the retrace returned last
};

struct NextRetrace {
    double due_s = 0;    // wall time at which the retrace starts
    bool missed = false; // retraces went by unseen, so the grid went on from now
};

// At the start and at every mode change: the grid starts at now_s with the mode's rate.
void RestartRetraceClock(RetraceClock& clock, DisplayMode mode, double now_s);
// The retrace after the last one returned. A step that ran late by less than a frame takes the
// retrace it missed at once, so an animation keeps its steps a second on average; after a longer
// gap (a pause, an input wait) the next retrace is the next one from now.
NextRetrace NextRetraceDue(RetraceClock& clock, double now_s);

} // namespace mv
