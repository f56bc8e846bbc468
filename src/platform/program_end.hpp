#pragma once
// Ending the program from deep inside unwinds to the entry point with this, the only exception type.

namespace mv {

struct ProgramEnd {
    // Program: the run's own end (closing message, help page, setup left with Esc); Error: an end
    // with a message about the archive or the display; the others come from the host.
    enum class Why { Program, Error, Idle, Limit, WindowClosed, Interrupted };
    Why why = Why::Program;
    int signal = 0; // for Interrupted: the signal that asked for the end
};

[[noreturn]] inline void EndProgram(ProgramEnd::Why why = ProgramEnd::Why::Program, int signal = 0) {
    throw ProgramEnd{why, signal};
}

} // namespace mv
