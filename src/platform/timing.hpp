#pragma once
// Clock, pauses, retraces and tones.

#include "platform/machine.hpp"

#include <cstdint>

namespace mv {

// The clock ticks 18.2 times a second: 91 ticks every 5 seconds, so that every whole minute, and
// midnight, falls on a tick.
constexpr int64_t kTicksPer5Seconds = 91;
constexpr double kTicksPerSecond = kTicksPer5Seconds / 5.0;
// The low tone of a file that could not be written: the export's, and the host's screenshot's.
constexpr int kFailureTone_hz = 80, kFailureTone_ticks = 3;

// The clock tick that a wall-clock reading falls in, counted exactly.
int64_t ClockTick(double seconds);
// Seconds since midnight in steps of one clock tick.
double SecondsSinceMidnight(Machine& m);
void Pause(Machine& m, double pause_s);
// Returns at the start of the frames-th vertical retrace from now.
void WaitRetrace(Machine& m, int frames);
void Tone(Machine& m, int tone_hz, int ticks);
// About 800 Hz for a quarter of a second; returns about 8 ticks after it started.
void Beep(Machine& m);

} // namespace mv
