#include "archive/font.hpp"

namespace mv {

void LoadFont(Program&) {}
void DrawText(Program&, int, int, std::string_view) {}
std::array<uint8_t, 64> ReadPointerShape(Program&) { return {}; }

} // namespace mv
