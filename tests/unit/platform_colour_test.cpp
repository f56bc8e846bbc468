/*
 * Compares the scaling between 6-bit and 8-bit colour values with the rounded exact quotient for
 * every input in range, and checks that widening keeps the order and can be undone.
 */
#include "platform/colour.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The screen, the terminal, PNG files and the PCX colour map all widen colour registers this way.
TEST(Colour, EverySixBitValueWidensToTheNearestEightBitValueAndBack) {
    for (unsigned v = 0; v < 64; ++v) {
        // For v = 32 this is floor(129.52 + 0.5) = 130.
        const auto nearest = static_cast<unsigned>(std::floor(255.0 * v / 63.0 + 0.5));
        EXPECT_EQ(mv::Scale6To8(v), nearest) << v;
        EXPECT_EQ(mv::Scale8To6(mv::Scale6To8(v)), v) << v;
        if (v > 0) { EXPECT_GT(mv::Scale6To8(v), mv::Scale6To8(v - 1)) << v; }
    }
    const std::pair<unsigned, unsigned> known[] = {{0, 0}, {1, 4}, {21, 85}, {32, 130}, {42, 170}, {63, 255}};
    for (auto [six, eight] : known) EXPECT_EQ(mv::Scale6To8(six), eight) << six;
    // Inputs above 63 stop at 255; unlimited, 64 would give 259.
    EXPECT_EQ(mv::Scale6To8(64), 255);
    EXPECT_EQ(mv::Scale6To8(255), 255);
}

TEST(Colour, EveryEightBitValueNarrowsToTheNearestSixBitValue) {
    for (unsigned v = 0; v < 256; ++v) {
        const auto nearest = static_cast<unsigned>(std::floor(63.0 * v / 255.0 + 0.5));
        EXPECT_EQ(mv::Scale8To6(v), nearest) << v;
    }
}

} // namespace
