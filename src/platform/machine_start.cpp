/*
 * Copies a host's start settings into the machine, seeding its generator, and offers helpers that
 * take such settings from the command line, the processor and the clock.
 */
#include "platform/machine_start.hpp"

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace mv {

void PrepareMachine(Machine& m, const MachineStart& start) {
    m.commandTail = start.commandTail;
    m.directory = start.directory;
    m.coprocessor = start.coprocessor;
    m.random.seed(start.seed);
}

std::string CommandTail(int argc, const char* const* argv) {
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        tail += argv[i];
    }
    return tail;
}

bool HasCoprocessor() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Bit 0 of EDX in leaf 1 reports the unit; without that leaf the answer falls through to true.
    if (__get_cpuid(1, &a, &b, &c, &d)) return (d & 1u) != 0;
#endif
    return true;
}

uint32_t ClockSeed() {
    const auto now = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    return static_cast<uint32_t>(now ^ (now >> 32));
}

} // namespace mv
