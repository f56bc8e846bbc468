// moltivan in a web page: runs the program, and again whenever the page asks for a new run.

#include "archive/cut_short.hpp"
#include "platform/machine.hpp"
#include "platform/program_end.hpp"
#include "platform/web/web_host.hpp"
#include "program.hpp"
#include "run/startup.hpp"

#include <memory>

int main() {
    for (;;) {
        auto machine = std::make_unique<mv::Machine>();
        mv::WebHost host;
        host.Start(*machine);
        host.ArchiveNote(mv::CutShortMessage(mv::BlocksPastEnd(*machine)));
        auto program = std::make_unique<mv::Program>(*machine);
        mv::ProgramEnd::Why why = mv::ProgramEnd::Why::Program;
        try {
            mv::RunProgram(*program);
        } catch (const mv::ProgramEnd& end) { why = end.why; }
        host.Finish(*machine, why);
        // A run the page ended itself starts again at once; one that ended by itself waits for the page.
        if (why != mv::ProgramEnd::Why::Interrupted) host.WaitForRestart();
    }
}
