// moltivan: the program in an SDL window, with the terminal as its text console.

#include "platform/files.hpp"
#include "platform/machine.hpp"
#include "platform/program_end.hpp"
#include "platform/sdl/sdl_host.hpp"
#include "platform/settings.hpp"
#include "program.hpp"
#include "run/startup.hpp"

#include <exception>

int main(int argc, char** argv) {
    const mv::Settings settings = mv::LoadSettings("moltivan");
    mv::Machine m;
    mv::SdlHost host(settings);
    mv::PrepareMachine(m, argc, argv);
    mv::RemoveStaleTemporaries(m.directory);
    m.reduceFlashing = settings.reduceFlashing;
    host.Start(m);
    mv::Program p{m};
    mv::ProgramEnd end;
    try {
        mv::RunProgram(p);
    } catch (const mv::ProgramEnd& e) { end = e; } catch (const std::exception& e) {
        return host.Fail(m, e.what());
    }
    return host.Finish(m, end);
}
