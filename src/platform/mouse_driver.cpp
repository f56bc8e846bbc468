/*
 * Keeps the pointer's state in the machine and serves both sides of it: the program resets, shows,
 * reads and shapes the pointer, while the host moves it and sets its buttons. Positions pass
 * through MouseMoveTo, which holds them in the current range. Presses and releases meet MouseRead
 * through readSinceChange and latchedRelease.
 */
#include "platform/mouse_driver.hpp"

#include "platform/host.hpp"

#include <algorithm>

namespace mv {

int16_t MouseReset(Machine& m) {
    MouseDriver& d = m.mouse;
    if (!d.installed) return 0;
    // A counter, visible only at 0: MouseShow stops there, while each MouseHide goes one lower, so
    // two hides need two shows.
    d.visibility = -1;
    // The range comes before the move, because MouseMoveTo clamps to it.
    d.xMin = 0, d.xMax = 639, d.yMin = 0, d.yMax = 479;
    MouseMoveTo(d, 320, 240);
    d.hotX = d.hotY = 0;
    ++m.vga.generation;
    return -1;
}

void MouseShow(Machine& m) {
    if (m.mouse.visibility < 0) ++m.mouse.visibility;
    ++m.vga.generation;
}

void MouseHide(Machine& m) {
    --m.mouse.visibility;
    ++m.vga.generation;
}

uint16_t MouseRead(Machine& m, int16_t& x, int16_t& y) {
    if (m.mouse.buttons == 0) ++m.emptyPolls;
    if (m.host) m.host->PollInput(m);
    x = m.mouse.x;
    y = m.mouse.y;
    // Taken before the latched release is applied, so this read still reports the button and the
    // next one finds it up.
    const uint16_t buttons = m.mouse.buttons;
    m.mouse.readSinceChange = true;
    if (m.mouse.latchedRelease != 0) {
        m.mouse.buttons = static_cast<uint16_t>(m.mouse.buttons & ~m.mouse.latchedRelease);
        m.mouse.latchedRelease = 0;
    }
    if (buttons != 0) m.emptyPolls = 0;
    return buttons;
}

void MouseSetPosition(Machine& m, int16_t x, int16_t y) {
    MouseMoveTo(m.mouse, x, y);
    ++m.vga.generation;
}

void MouseSetHorizontalRange(Machine& m, int16_t xMin, int16_t xMax) {
    // Ordering the ends accepts them swapped and keeps std::clamp's rule that low is not above
    // high.
    m.mouse.xMin = std::min(xMin, xMax);
    m.mouse.xMax = std::max(xMin, xMax);
    MouseMoveTo(m.mouse, m.mouse.x, m.mouse.y);
}

void MouseSetVerticalRange(Machine& m, int16_t yMin, int16_t yMax) {
    m.mouse.yMin = std::min(yMin, yMax);
    m.mouse.yMax = std::max(yMin, yMax);
    MouseMoveTo(m.mouse, m.mouse.x, m.mouse.y);
}

void MouseSetShape(Machine& m, const uint8_t shape[64], int16_t hotX, int16_t hotY) {
    for (int r = 0; r < 16; ++r) {
        // Words are stored low byte first, 32 bytes of screen mask and then 32 of cursor mask: row
        // 1 takes bytes 2 and 3, and bytes 34 and 35.
        m.mouse.screenMask[static_cast<size_t>(r)] =
            static_cast<uint16_t>(shape[2 * r] | (shape[2 * r + 1] << 8));
        m.mouse.cursorMask[static_cast<size_t>(r)] =
            static_cast<uint16_t>(shape[32 + 2 * r] | (shape[33 + 2 * r] << 8));
    }
    m.mouse.hotX = hotX;
    m.mouse.hotY = hotY;
    ++m.vga.generation;
}

void MouseMoveTo(MouseDriver& mouse, int x, int y) {
    mouse.x = static_cast<int16_t>(std::clamp<int>(x, mouse.xMin, mouse.xMax));
    mouse.y = static_cast<int16_t>(std::clamp<int>(y, mouse.yMin, mouse.yMax));
}

void MousePress(MouseDriver& mouse, uint16_t buttons) {
    mouse.buttons = static_cast<uint16_t>(mouse.buttons | buttons);
    // A new press cancels a release still waiting for the same button.
    mouse.latchedRelease = static_cast<uint16_t>(mouse.latchedRelease & ~buttons);
    mouse.readSinceChange = false;
}

void MouseRelease(MouseDriver& mouse, uint16_t buttons) {
    if (mouse.readSinceChange)
        mouse.buttons = static_cast<uint16_t>(mouse.buttons & ~buttons);
    else
        mouse.latchedRelease = static_cast<uint16_t>(mouse.latchedRelease | (mouse.buttons & buttons));
}

void MouseDropButtons(MouseDriver& mouse, uint16_t buttons) {
    mouse.buttons = static_cast<uint16_t>(mouse.buttons & ~buttons);
    mouse.latchedRelease = static_cast<uint16_t>(mouse.latchedRelease & ~buttons);
}

bool MouseVisible(const MouseDriver& mouse) {
    return mouse.installed && mouse.visibility == 0;
}

} // namespace mv
