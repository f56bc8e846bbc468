#include "screens/intro.hpp"

namespace mv {

void IntroAnimation(Program&) {}

} // namespace mv
