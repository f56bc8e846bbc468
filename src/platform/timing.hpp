#pragma once
// Clock, pauses, retraces and tones.

#include "platform/machine.hpp"

namespace mv {

constexpr double kTicksPerSecond = 1193180.0 / 65536.0; // about 18.2

// Seconds since midnight in steps of one clock tick.
double SecondsSinceMidnight(Machine& m);
void Pause(Machine& m, double pause_s);
// Returns at the start of the frames-th vertical retrace from now.
void WaitRetrace(Machine& m, int frames);
void Tone(Machine& m, int tone_hz, int ticks);
// About 800 Hz for a quarter of a second; returns about 8 ticks after it started.
void Beep(Machine& m);

} // namespace mv
