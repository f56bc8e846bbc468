#pragma once

#include "program.hpp"

#include <string>

namespace mv {

// The thank-you line for a number of spent minutes.
std::string TimeSpentMessage(int minutes);
[[noreturn]] void ClosingSequence(Program& p);
// The end of the closing sequence: the text console with the time-spent message, then the end.
[[noreturn]] void ShowTimeSpent(Program& p);

} // namespace mv
