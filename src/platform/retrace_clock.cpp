/*
 * Due times come from the origin and a whole slot number, so rounding does not build up.
 */
#include "platform/retrace_clock.hpp"

#include <cmath>

namespace mv {

void RestartRetraceClock(RetraceClock& clock, DisplayMode mode, double now_s) {
    clock = {now_s, RetraceRate_hz(mode), 0};
}

NextRetrace NextRetraceDue(RetraceClock& clock, double now_s) {
    const double position = (now_s - clock.origin_s) * clock.rate_hz;
    int64_t slot = clock.last + 1;
    // With last 5, slot 6 stands until position 7; at 7.3 the slot becomes 8.
    const bool missed = position >= static_cast<double>(slot + 1);
    if (missed) slot = static_cast<int64_t>(std::floor(position)) + 1;
    clock.last = slot;
    return {clock.origin_s + static_cast<double>(slot) / clock.rate_hz, missed};
}

} // namespace mv
