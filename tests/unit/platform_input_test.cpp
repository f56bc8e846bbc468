/*
 * Checks that a button press is kept until one read has reported it, and that polls which find no
 * input add up until the machine counts as waiting for input. Each test builds a fresh Machine,
 * and the order of calls is the point, because a read changes what the next one returns.
 */
#include "platform/keyboard.hpp"
#include "platform/machine.hpp"
#include "platform/mouse_driver.hpp"

#include <gtest/gtest.h>

namespace {

uint16_t Read(mv::Machine& m) {
    int16_t x = 0, y = 0;
    return mv::MouseRead(m, x, y);
}

TEST(ButtonLatch, AClickBetweenTwoReadsIsSeenByExactlyOneRead) {
    mv::Machine m;
    mv::MousePress(m.mouse, 1);
    mv::MouseRelease(m.mouse, 1);
    EXPECT_EQ(Read(m), 1);
    EXPECT_EQ(Read(m), 0);
}

TEST(ButtonLatch, AReleaseAfterTheReadTakesEffectAtOnce) {
    mv::Machine m;
    mv::MousePress(m.mouse, 2);
    EXPECT_EQ(Read(m), 2);
    EXPECT_EQ(Read(m), 2);
    mv::MouseRelease(m.mouse, 2);
    EXPECT_EQ(m.mouse.buttons, 0);
}

TEST(ButtonLatch, APressAgainBeforeTheReadKeepsTheButtonDown) {
    mv::Machine m;
    mv::MousePress(m.mouse, 1);
    mv::MouseRelease(m.mouse, 1);
    mv::MousePress(m.mouse, 1);
    EXPECT_EQ(Read(m), 1);
    EXPECT_EQ(Read(m), 1);
}

TEST(ButtonLatch, DroppingReleasesEvenAnUnreadPress) {
    mv::Machine m;
    mv::MousePress(m.mouse, 3);
    mv::MouseDropButtons(m.mouse);
    EXPECT_EQ(Read(m), 0);
}

TEST(InputWait, StartsAfterEnoughEmptyPollsAndEndsWithInput) {
    mv::Machine m;
    for (int i = 1; i < mv::kInputWaitPolls; ++i) {
        mv::ReadKey(m);
        EXPECT_FALSE(mv::InInputWait(m)) << i;
    }
    // The loop made kInputWaitPolls - 1 key polls, so this mouse poll is the one that reaches the
    // limit: both kinds of poll feed the same count.
    Read(m);
    EXPECT_TRUE(mv::InInputWait(m));
    mv::PushKey(m, "a");
    EXPECT_FALSE(mv::InInputWait(m)) << "a key is waiting";
    EXPECT_EQ(mv::ReadKey(m), "a");
    EXPECT_FALSE(mv::InInputWait(m)) << "a key was read";
}

TEST(InputWait, AHeldButtonIsNoWait) {
    mv::Machine m;
    mv::MousePress(m.mouse, 1);
    for (int i = 0; i < 2 * mv::kInputWaitPolls; ++i) Read(m);
    EXPECT_FALSE(mv::InInputWait(m));
}

} // namespace
