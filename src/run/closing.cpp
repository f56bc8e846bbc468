#include "run/closing.hpp"

#include "platform/program_end.hpp"

namespace mv {

std::string TimeSpentMessage(int) { return {}; }
void ClosingSequence(Program&) { EndProgram(); }

} // namespace mv
