#pragma once
// The catalogue as an outline: visible steps, positions, expanding and collapsing.

#include "program.hpp"

namespace mv {

int VisibleStep(const Archive& a, int e);
int16_t EntryAtPosition(const Archive& a, int16_t first, int16_t more);
int16_t LastVisiblePosition(const Archive& a);
bool HasChildren(const Archive& a, int e);
void ToggleNode(Program& p, int16_t e, int16_t& row, int16_t& top, int16_t drawnTop);

} // namespace mv
