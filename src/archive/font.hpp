#pragma once
// The archive's 8x16 bitmap font and text drawing on the byte grid.

#include "program.hpp"

#include <string_view>

namespace mv {

void LoadFont(Program& p);
// Through the current plane mask, which it leaves unchanged.
void DrawText(Program& p, int column, int row, std::string_view text);
// The 64-byte pointer shape of MAUS.CUR.
std::array<uint8_t, 64> ReadPointerShape(Program& p);

} // namespace mv
