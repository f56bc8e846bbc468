#pragma once
// The program entry and the order of its phases.

#include "program.hpp"

namespace mv {

void PrintHelpPage(Machine& m);
bool OptionSelected(const Program& p, char letter);
// Runs the whole program; ends by throwing ProgramEnd.
[[noreturn]] void RunProgram(Program& p);
// The graphics start-up after the command line: mode, pointer, archive, intro, frame, catalogue.
void GraphicsStart(Program& p);

} // namespace mv
