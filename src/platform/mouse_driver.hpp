#pragma once
// The pointer driver's functions as the program calls them (reset, show, hide, read, position,
// ranges, shape). The host moves the pointer and sets the buttons; it never draws into the planes.

#include "platform/machine.hpp"

#include <cstdint>

namespace mv {

// -1 when a pointing device is installed, else 0.
int16_t MouseReset(Machine& m);
void MouseShow(Machine& m);
void MouseHide(Machine& m);
// Buttons, with the position in x and y.
uint16_t MouseRead(Machine& m, int16_t& x, int16_t& y);
void MouseSetPosition(Machine& m, int16_t x, int16_t y);
void MouseSetHorizontalRange(Machine& m, int16_t xMin, int16_t xMax);
void MouseSetVerticalRange(Machine& m, int16_t yMin, int16_t yMax);
void MouseSetShape(Machine& m, const uint8_t shape[64], int16_t hotX, int16_t hotY);
// Host side: move to a position, held in the range.
void MouseMoveTo(MouseDriver& mouse, int x, int y);
// Host side: buttons pressed and let go. A press the program has not read yet stays down until
// one read has seen it, so a click between two polls still counts.
void MousePress(MouseDriver& mouse, uint16_t buttons);
void MouseRelease(MouseDriver& mouse, uint16_t buttons);
// Host side: buttons up at once, read or not (the window lost the focus, a new one opened, a click
// the program will not read); all of them unless named.
void MouseDropButtons(MouseDriver& mouse, uint16_t buttons = 0xFFFF);
bool MouseVisible(const MouseDriver& mouse);

} // namespace mv
