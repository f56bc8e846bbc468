#include "run/outline.hpp"

namespace mv {

int VisibleStep(const Archive&, int e) { return e + 1; }
int16_t EntryAtPosition(const Archive&, int16_t, int16_t) { return 0; }
int16_t LastVisiblePosition(const Archive&) { return 0; }
bool HasChildren(const Archive&, int) { return false; }
void ToggleNode(Program&, int16_t, int16_t&, int16_t&, int16_t) {}

} // namespace mv
