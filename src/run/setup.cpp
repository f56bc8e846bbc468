#include "run/setup.hpp"

namespace mv {

void SystemCheck(Program&) {}
int16_t SetupChooser(Program&, std::string_view, std::string_view, int16_t& selection) { return selection; }
void RunSetup(Program&) {}

} // namespace mv
