#include "archive/title_pictures.hpp"

namespace mv {

std::string TitlePictureName(int16_t number) { return "TITEL" + std::to_string(number) + ".PCX"; }
void SwitchTitlePicture(Program&) {}
void DrawLockPicture(Program&) {}

} // namespace mv
