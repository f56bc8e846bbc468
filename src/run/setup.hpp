#pragma once
// The staged system check and the setup choosers, in the text console.

#include "program.hpp"

#include <string_view>

namespace mv {

void SystemCheck(Program& p);
int16_t SetupChooser(Program& p, std::string_view title, std::string_view items, int16_t& selection);
void RunSetup(Program& p);

} // namespace mv
