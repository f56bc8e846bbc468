/*
 * Passes pointer requests to the mouse driver only while mousePresent is nonzero, so callers need
 * no test of their own. ResetPointer sets that flag and has to run first; without a mouse a read
 * reports no buttons, which also ends the release wait at once.
 */
#include "input/pointer.hpp"

#include "platform/keyboard.hpp"
#include "platform/mouse_driver.hpp"

namespace mv {

void ResetPointer(Program& p) {
    p.input.mousePresent = MouseReset(p.m);
}

void ShowPointer(Program& p) {
    if (p.input.mousePresent != 0) MouseShow(p.m);
}

void HidePointer(Program& p) {
    if (p.input.mousePresent != 0) MouseHide(p.m);
}

int16_t ReadPointer(Program& p) {
    if (p.input.mousePresent == 0) return 0;
    const uint16_t buttons = MouseRead(p.m, p.input.pointerX, p.input.pointerY);
    return static_cast<int16_t>(buttons);
}

void WaitPointerRelease(Program& p) {
    while (ReadPointer(p) != 0) {}
}

void SetPointerPosition(Program& p, int16_t x, int16_t y) {
    if (p.input.mousePresent != 0) MouseSetPosition(p.m, x, y);
}

// Corrects the limits in the caller's own variables: four zeros become 0 to 639 and 0 to 479.
// Without a mouse they stay as passed.
void SetPointerRange(Program& p, int16_t& xMin, int16_t& yMin, int16_t& xMax, int16_t& yMax) {
    if (p.input.mousePresent == 0) return;
    if (xMin < 0) xMin = 0;
    if (yMin < 0) yMin = 0;
    if (xMax < 1) xMax = 639;
    if (yMax < 1) yMax = 479;
    MouseSetHorizontalRange(p.m, xMin, xMax);
    MouseSetVerticalRange(p.m, yMin, yMax);
}

void SetPointerShape(Program& p, const std::array<uint8_t, 64>& shape, int16_t hotX, int16_t hotY) {
    if (p.input.mousePresent != 0) MouseSetShape(p.m, shape.data(), hotX, hotY);
}

void WaitKeyOrClick(Program& p) {
    // Uses up keys typed earlier and a button still held, so that only a new key or click ends the
    // wait.
    while (!ReadKey(p.m).empty()) {}
    WaitPointerRelease(p);
    for (;;) {
        if (!ReadKey(p.m).empty()) return;
        if (ReadPointer(p) != 0) return;
    }
}

} // namespace mv
