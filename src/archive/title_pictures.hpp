#pragma once
// The two title pictures and the lock picture.

#include "program.hpp"

#include <string>

namespace mv {

std::string TitlePictureName(int16_t number); // "TITEL0.PCX" or "TITEL1.PCX"
// The other title picture, cross-fading into its colours; shownLayer is the text layer on the
// screen now, whose registers the new palette gives the text colours.
void SwitchTitlePicture(Program& p, int shownLayer);
// Plane 3 of rows 34 to 445; leaves plane 3 alone selected.
void DrawLockPicture(Program& p);

} // namespace mv
