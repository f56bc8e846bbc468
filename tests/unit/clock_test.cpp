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
