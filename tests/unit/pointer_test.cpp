/*
 * Checks the pointer functions against the driver state they change and the input fields they fill
 * in. ResetPointer comes first wherever a device is wanted, because it sets mousePresent, and
 * without that the other calls must leave the driver alone. The waiting test runs on scripted
 * input and measures time on the host's own clock.
 */
#include "input/pointer.hpp"
#include "platform/headless/headless_host.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse_driver.hpp"
#include "support/rig.hpp"

#include <gtest/gtest.h>

namespace {

std::vector<mv::ScriptCommand> Script(const std::string& text) {
    std::vector<mv::ScriptCommand> commands;
    std::string error;
    EXPECT_TRUE(mv::ParseScript(text, commands, error)) << error;
    return commands;
}

TEST(Pointer, RangeCorrectsOutOfRangeLimitsAndWritesThemBack) {
    mvtest::Rig rig;
    mv::ResetPointer(rig.p);
    ASSERT_EQ(rig.p.input.mousePresent, -1);
    int16_t xMin = -5, yMin = -5, xMax = 0, yMax = 0;
    mv::SetPointerRange(rig.p, xMin, yMin, xMax, yMax);
    EXPECT_EQ(xMin, 0);
    EXPECT_EQ(yMin, 0);
    EXPECT_EQ(xMax, 639);
    EXPECT_EQ(yMax, 479);
    EXPECT_EQ(rig.m.mouse.xMin, 0);
    EXPECT_EQ(rig.m.mouse.xMax, 639);
    EXPECT_EQ(rig.m.mouse.yMin, 0);
    EXPECT_EQ(rig.m.mouse.yMax, 479);

    // The position (700, 1) lies outside this range on both axes, so it must come back as (637,
    // 2), the nearest corner.
    int16_t a = 2, b = 2, c = 637, d = 477;
    mv::SetPointerRange(rig.p, a, b, c, d);
    mv::SetPointerPosition(rig.p, 700, 1);
    EXPECT_EQ(mv::ReadPointer(rig.p), 0);
    EXPECT_EQ(rig.p.input.pointerX, 637);
    EXPECT_EQ(rig.p.input.pointerY, 2);
}

TEST(Pointer, ResetReportsWhetherADeviceIsThere) {
    for (bool installed : {true, false}) {
        mvtest::Rig rig;
        rig.m.mouse.installed = installed;
        mv::ResetPointer(rig.p);
        EXPECT_EQ(rig.p.input.mousePresent, installed ? -1 : 0);
    }
}

TEST(Pointer, VisibilityFollowsTheDriverCounter) {
    mvtest::Rig rig;
    mv::ResetPointer(rig.p);
    EXPECT_FALSE(mv::MouseVisible(rig.m.mouse));
    mv::ShowPointer(rig.p);
    // A second show must not be saved up: if it counted, the two hides and one show below would
    // leave the pointer visible, not hidden.
    mv::ShowPointer(rig.p);
    EXPECT_TRUE(mv::MouseVisible(rig.m.mouse));
    mv::HidePointer(rig.p);
    mv::HidePointer(rig.p);
    mv::ShowPointer(rig.p);
    EXPECT_FALSE(mv::MouseVisible(rig.m.mouse));
    mv::ShowPointer(rig.p);
    EXPECT_TRUE(mv::MouseVisible(rig.m.mouse));
}

TEST(Pointer, WithoutADeviceEveryOperationIsSilent) {
    mvtest::Rig rig; // mousePresent stays 0, as with option m
    // Buttons are down in the driver, so ReadPointer must return 0 without asking it, and
    // WaitPointerRelease must return although nobody lets go.
    mv::MousePress(rig.m.mouse, 3);
    rig.m.mouse.x = 100;
    rig.m.mouse.y = 200;
    const mv::MouseDriver before = rig.m.mouse;
    int16_t a = -5, b = -5, c = 0, d = 0;
    mv::SetPointerRange(rig.p, a, b, c, d);
    mv::SetPointerPosition(rig.p, 10, 10);
    mv::ShowPointer(rig.p);
    mv::SetPointerShape(rig.p, std::array<uint8_t, 64>{1, 2, 3}, 4, 0);
    EXPECT_EQ(mv::ReadPointer(rig.p), 0);
    mv::WaitPointerRelease(rig.p);
    EXPECT_EQ(rig.p.input.pointerX, 0);
    EXPECT_EQ(rig.p.input.pointerY, 0);
    EXPECT_EQ(rig.m.mouse.visibility, before.visibility);
    EXPECT_EQ(rig.m.mouse.x, before.x);
    EXPECT_EQ(rig.m.mouse.xMin, before.xMin);
    EXPECT_EQ(rig.m.mouse.screenMask, before.screenMask);
}

TEST(Pointer, ShapeGoesToTheDriverWithItsHotSpot) {
    mvtest::Rig rig;
    mv::ResetPointer(rig.p);
    std::array<uint8_t, 64> shape{};
    // Words are stored low byte first, so 0x34, 0x12 make 0x1234. The cursor mask starts at byte
    // 32, after 16 screen mask words, so byte 33 is the high byte of its first word.
    shape[0] = 0x34;
    shape[1] = 0x12;
    shape[33] = 0x80;
    mv::SetPointerShape(rig.p, shape, 4, 0);
    EXPECT_EQ(rig.m.mouse.screenMask[0], 0x1234);
    EXPECT_EQ(rig.m.mouse.cursorMask[0], 0x8000);
    EXPECT_EQ(rig.m.mouse.hotX, 4);
    EXPECT_EQ(rig.m.mouse.hotY, 0);
}

TEST(Pointer, WaitKeyOrClickIgnoresEarlierKeysAndAHeldButton) {
    mvtest::Rig rig;
    mv::ResetPointer(rig.p);
    mv::PushKey(rig.m, "a");
    mv::PushKey(rig.m, mv::ExtendedKey(mv::scan::F1));
    rig.host.SetScript(Script("down left\nwait 0.5\nup left\nwait 0.5\nkey x\nkey y\n"));
    mv::WaitKeyOrClick(rig.p);
    // The button goes up at 0.5 s and x arrives at 1.0 s. An earlier return would mean that a
    // queued key or the held button had ended the wait.
    EXPECT_GE(rig.host.now_s, 1.0);
    ASSERT_TRUE(mv::KeyWaiting(rig.m)); // x was taken, y stays
    EXPECT_EQ(mv::ReadKey(rig.m), "y");

    rig.host.SetScript(Script("wait 0.3\nclick 50 60\n"));
    const double before = rig.host.now_s;
    mv::WaitKeyOrClick(rig.p);
    EXPECT_GE(rig.host.now_s - before, 0.3);
    EXPECT_EQ(rig.p.input.pointerX, 50);
    EXPECT_EQ(rig.p.input.pointerY, 60);
}

} // namespace
