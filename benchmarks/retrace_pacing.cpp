// retrace-pacing [SECONDS]: how evenly the real host paces retraces in graphics mode (needs a
// display, e.g. Xvfb). Prints the measured rate and its deviation from 60 Hz.
#include "platform/machine_start.hpp"
#include "platform/sdl/sdl_host.hpp"
#include "platform/timing.hpp"
#include "platform/vga.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Repaints the whole screen once a retrace in a real window and times the gaps between returns of
// WaitRetrace. The host is started and graphics mode set before the first measurement, and the
// host is finished before the figures are printed.
int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    char name[] = "retrace-pacing";
    char* args[] = {name, nullptr};
    mv::Machine m;
    mv::SdlHost host;
    mv::PrepareMachine(m, {mv::CommandTail(1, args), ".", mv::HasCoprocessor(), mv::ClockSeed()});
    host.Start(m);
    mv::SetGraphicsMode(m);
    // The default of 10 seconds gives 600 frames.
    const int frames = static_cast<int>(seconds * 60);
    std::vector<double> gaps;
    using Clock = std::chrono::steady_clock;
    // Lines the clock up with a retrace; without it the first gap would be only the rest of a
    // frame already begun.
    mv::WaitRetrace(m, 1);
    const auto start = Clock::now();
    auto last = start;
    for (int i = 0; i < frames; ++i) {
        mv::FillBox(m, 0, 0, 639, 479, static_cast<uint8_t>(i & 15)); // something to present every frame
        mv::WaitRetrace(m, 1);
        const auto now = Clock::now();
        gaps.push_back(std::chrono::duration<double>(now - last).count());
        last = now;
    }
    const double total = std::chrono::duration<double>(last - start).count();
    host.Finish(m, mv::ProgramEnd{});
    // Percentiles are read by index: of 600 sorted gaps, the median is gaps[300] and the 99th
    // percentile gaps[594].
    std::sort(gaps.begin(), gaps.end());
    const double rate = frames / total;
    std::printf("retraces: %d in %.3f s = %.3f Hz (%.3f %% from 60 Hz); frame gap median %.3f ms, "
                "99th percentile %.3f ms, max %.3f ms\n",
                frames, total, rate, std::fabs(rate - 60.0) / 60.0 * 100.0, gaps[gaps.size() / 2] * 1000,
                gaps[gaps.size() * 99 / 100] * 1000, gaps.back() * 1000);
    return 0;
}
