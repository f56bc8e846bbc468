#include "platform/retrace_clock.hpp"
#include "platform/timing.hpp"
#include "support/rig.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Clock, AReadingOnAWholeSecondFallsInTheTickThatHoldsIt) {
    for (int64_t s = 0; s < 86400; ++s) ASSERT_EQ(mv::ClockTick(static_cast<double>(s)), s * 91 / 5) << s;
}

TEST(Clock, WholeMinutesAndMidnightAreExactTicks) {
    struct Case {
        double seconds;
        double reading; // seconds since midnight as the program reads them
    };
    const Case cases[] = {
        {0.0, 0.0},
        {60.0, 60.0},
        {12 * 3600.0, 12 * 3600.0},
        {12 * 3600.0 + 0.0000004, 12 * 3600.0},
        {23 * 3600.0 + 59 * 60.0, 86340.0},
        {5.0, 5.0},
        {4.99, 90 * 5 / 91.0},
        {86399.999, 1572479 * 5 / 91.0}, // the last tick of the day
    };
    for (const Case& c : cases) {
        mvtest::Rig rig;
        rig.host.options.start_s = c.seconds;
        const double reading = mv::SecondsSinceMidnight(rig.m);
        EXPECT_EQ(reading, c.reading) << c.seconds;
        EXPECT_EQ(static_cast<int>(reading) / 60, static_cast<int>(c.reading) / 60) << c.seconds;
    }
}

TEST(Clock, AVirtualClockThatAddedUpFramesStillReadsTheWholeMinute) {
    mvtest::Rig rig;
    rig.host.options.start_s = 12 * 3600.0;
    for (int i = 0; i < 60 * 60; ++i) rig.host.now_s += 1 / 60.0; // one minute of frames
    EXPECT_EQ(static_cast<int>(mv::SecondsSinceMidnight(rig.m)) / 60, 721);
}

} // namespace

TEST(RetraceClock, KeepsTheGridTakesAMissedRetraceAtOnceAndStartsAgainAfterAGap) {
    mv::RetraceClock clock;
    mv::RestartRetraceClock(clock, mv::DisplayMode::Graphics, 100.0);
    // On time: one retrace every sixtieth of a second from the mode change.
    auto next = mv::NextRetraceDue(clock, 100.001);
    EXPECT_DOUBLE_EQ(next.due_s, 100.0 + 1.0 / 60);
    EXPECT_FALSE(next.missed);
    // Late by less than a frame: the retrace due a moment ago, at once.
    next = mv::NextRetraceDue(clock, 100.0 + 2.5 / 60);
    EXPECT_DOUBLE_EQ(next.due_s, 100.0 + 2.0 / 60);
    EXPECT_FALSE(next.missed);
    // A longer gap: the next retrace from now, and the clock says it skipped.
    next = mv::NextRetraceDue(clock, 100.0 + 10.2 / 60);
    EXPECT_DOUBLE_EQ(next.due_s, 100.0 + 11.0 / 60);
    EXPECT_TRUE(next.missed);
    // Text mode: 70 a second on a grid from its own start.
    mv::RestartRetraceClock(clock, mv::DisplayMode::Text, 200.0);
    next = mv::NextRetraceDue(clock, 200.0);
    EXPECT_DOUBLE_EQ(next.due_s, 200.0 + 1.0 / 70);
    EXPECT_FALSE(next.missed);
}
