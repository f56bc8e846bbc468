#pragma once

#include "program.hpp"

#include <string>

namespace mv {

// The thank-you line for a number of spent minutes.
std::string TimeSpentMessage(int minutes);
[[noreturn]] void ClosingSequence(Program& p);

} // namespace mv
