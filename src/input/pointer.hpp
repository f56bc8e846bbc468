#pragma once
// The pointer device over the driver, silent while mousePresent is 0, and the key-or-click wait.

#include "program.hpp"

namespace mv {

void ResetPointer(Program& p);
void ShowPointer(Program& p);
void HidePointer(Program& p);
// Buttons: bit 0 left, bit 1 right, bit 2 middle; stores pointerX and pointerY.
int16_t ReadPointer(Program& p);
void WaitPointerRelease(Program& p);
void SetPointerPosition(Program& p, int16_t x, int16_t y);
void SetPointerRange(Program& p, int16_t& xMin, int16_t& yMin, int16_t& xMax, int16_t& yMax);
void SetPointerShape(Program& p, const std::array<uint8_t, 64>& shape, int16_t hotX, int16_t hotY);
void WaitKeyOrClick(Program& p);

} // namespace mv
