#pragma once
// The fixed resources of the demo archive: title pictures, button band, lock picture, logos.

#include "canvas.hpp"

namespace mv::art {

// Both title palettes give the button band's colours the same roles: 0 black, 3 mid grey,
// 7 light (frame and list text), 8 dark grey, 11 amber, 15 bright; 4 and 12 are the pane reds.
// Entries 5, 6, 13 and 14 belong to the text layers: 5 and 13 show layer 0, 6 and 14 hide layer 1.
Palette TitlePalette(int number);

Canvas DrawTitlePicture(int number, const Font& font);
Canvas DrawButtonBand(const Font& font);
// 640 x 412; colour 15 marks the bits of plane 3.
Canvas DrawLockPicture();
Canvas DrawIntroLogo(const Font& font);
Canvas DrawClosingLogo(const Font& font);

} // namespace mv::art
