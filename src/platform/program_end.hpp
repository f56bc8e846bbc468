#pragma once
// Ending the program from deep inside unwinds to the entry point with this, the only exception type.

namespace mv {

struct ProgramEnd {
    enum class Why { Program, Idle, Limit, WindowClosed, Interrupted };
    Why why = Why::Program;
};

[[noreturn]] inline void EndProgram(ProgramEnd::Why why = ProgramEnd::Why::Program) {
    throw ProgramEnd{why};
}

} // namespace mv
