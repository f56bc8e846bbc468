// moltivan: the program in an SDL window, with the terminal as its text console.

#include "platform/machine.hpp"
#include "platform/program_end.hpp"
#include "platform/sdl/sdl_host.hpp"
#include "program.hpp"
#include "run/startup.hpp"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    mv::Machine m;
    mv::SdlHost host;
    mv::PrepareMachine(m, argc, argv);
    host.Start(m);
    mv::Program p{m};
    mv::ProgramEnd::Why why = mv::ProgramEnd::Why::Program;
    try {
        mv::RunProgram(p);
    } catch (const mv::ProgramEnd& end) { why = end.why; } catch (const std::exception& e) {
        host.Finish(m, why);
        std::fprintf(stderr, "moltivan: %s\n", e.what());
        return 1;
    }
    return host.Finish(m, why);
}
