#pragma once
// The machine as the program finds it when it starts: what every host sets before the first step.

#include "platform/machine.hpp"

#include <cstdint>
#include <string>

namespace mv {

struct MachineStart {
    std::string commandTail;     // what followed the program's name, as DOS hands it over
    std::string directory = "."; // the current folder
    bool coprocessor = true;
    uint32_t seed = 1; // a run that must repeat itself keeps 1; the others take ClockSeed()
};

void PrepareMachine(Machine& m, const MachineStart& start);
// The arguments after the program's name, joined by single spaces.
std::string CommandTail(int argc, const char* const* argv);
// Whether the processor has a floating-point unit; the program's hardware check asks.
bool HasCoprocessor();
// A seed from the wall clock, different for every run.
uint32_t ClockSeed();

} // namespace mv
