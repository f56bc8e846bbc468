#pragma once
// The main browser: frame, list, selection box, keys and pointer zones.

#include "program.hpp"

namespace mv {

// Frame, pane background, divider (when asked), the current title picture and the button band.
void DrawBrowserFrame(Program& p, bool withDivider);
// The 25 rows from topPosition, in planes 0 and 1; leaves planes 0 and 1 selected.
void DrawTitleList(Program& p, int16_t topPosition);
[[noreturn]] void MainBrowser(Program& p);

} // namespace mv
