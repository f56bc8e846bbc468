#include "input/pointer.hpp"

namespace mv {

void ResetPointer(Program&) {}
void ShowPointer(Program&) {}
void HidePointer(Program&) {}
int16_t ReadPointer(Program&) { return 0; }
void WaitPointerRelease(Program&) {}
void SetPointerPosition(Program&, int16_t, int16_t) {}
void SetPointerRange(Program&, int16_t&, int16_t&, int16_t&, int16_t&) {}
void SetPointerShape(Program&, const std::array<uint8_t, 64>&, int16_t, int16_t) {}
void WaitKeyOrClick(Program&) {}

} // namespace mv
