#include "platform/timing.hpp"

#include "platform/host.hpp"

#include <cmath>

namespace mv {

double SecondsSinceMidnight(Machine& m) {
    m.emptyPolls = 0;
    const double wall_s = m.host ? m.host->WallSeconds(m) : 0.0;
    const double ticks = std::floor(wall_s * kTicksPerSecond);
    return ticks / kTicksPerSecond;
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
