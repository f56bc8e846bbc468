/*
 * Converts wall-clock time to clock ticks and passes pauses, retraces and tones to the host. Every
 * call that takes the machine also clears its emptyPolls count; without a host the clock reads 0
 * and the waits return at once.
 */
#include "platform/timing.hpp"

#include "platform/host.hpp"

#include <cmath>

namespace mv {

int64_t ClockTick(double seconds) {
    // In whole microseconds, so that a reading on a tick is not taken for one just before it.
    const int64_t us = std::llround(seconds * 1e6);
    // Whole 5-second spans and the rest are scaled apart in integers: 60 s is 12 * 91 = 1092
    // ticks, and 0.06 s is 60000 * 91 / 5000000 = 1.
    const int64_t usPer5Seconds = 5'000'000;
    const int64_t ticks =
        us / usPer5Seconds * kTicksPer5Seconds + us % usPer5Seconds * kTicksPer5Seconds / usPer5Seconds;
    return us < 0 ? 0 : ticks;
}

double SecondsSinceMidnight(Machine& m) {
    m.emptyPolls = 0;
    const double seconds = m.host ? m.host->WallSeconds(m) : 0.0;
    return static_cast<double>(ClockTick(seconds) * 5) / kTicksPer5Seconds;
}

void Pause(Machine& m, double pause_s) {
    m.emptyPolls = 0;
    if (m.host && pause_s > 0) m.host->Pause(m, pause_s);
}

void WaitRetrace(Machine& m, int frames) {
    m.emptyPolls = 0;
    for (int i = 0; i < frames; ++i)
        if (m.host) m.host->WaitRetrace(m);
}

void Tone(Machine& m, int tone_hz, int ticks) {
    m.emptyPolls = 0;
    const double tone_s = ticks / kTicksPerSecond;
    if (m.host) m.host->Tone(m, tone_hz, ticks, tone_s, tone_s);
}

void Beep(Machine& m) {
    m.emptyPolls = 0;
    if (m.host) m.host->Tone(m, 800, 5, 0.25, 8 / kTicksPerSecond);
}

} // namespace mv
