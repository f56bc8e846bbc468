// moltivan: the program in an SDL window, with the terminal as its text console.

#include "archive/cut_short.hpp"
#include "platform/command_line.hpp"
#include "platform/files.hpp"
#include "platform/machine.hpp"
#include "platform/machine_start.hpp"
#include "platform/program_end.hpp"
#include "platform/sdl/sdl_host.hpp"
#include "platform/settings.hpp"
#include "program.hpp"
#include "run/startup.hpp"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: moltivan [TAIL...]\n"
    "\n"
    "Run it in a folder that holds MOLTIVAN.DAT; moltivan-demo runs the demo archive in a folder\n"
    "of its own. The arguments, joined with blanks, are the program's DOS command tail, and a\n"
    "letter anywhere in it selects an option, in either case: ? or h the help page (German),\n"
    "s or c the system check and setup, q quick start, m without the mouse. Only --help and\n"
    "--version, as whole arguments, are not part of the tail.\n"
    "\n"
    "Settings: ~/.config/moltivan/moltivan.conf and MOLTIVAN_* variables. See man 6 moltivan.\n";

// Where the package put the demo archive, found from this program's own place as the launcher does;
// a program that was not installed names the place of the configured prefix.
std::string InstalledDemoArchive() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path beside =
        (self.parent_path() / MOLTIVAN_BIN_TO_DATA / "moltivan" / "MOLTIVAN.DAT").lexically_normal();
    if (!error && std::filesystem::is_regular_file(beside, error)) return beside.string();
    return MOLTIVAN_FULL_DATADIR "/moltivan/MOLTIVAN.DAT";
}

} // namespace

int main(int argc, char** argv) {
    if (const auto option = mv::FindStandardOption({argv + 1, argv + argc});
        option != mv::StandardOption::None) {
        mv::AnswerStandardOption(option, "moltivan", kUsage);
        return 0;
    }
    const mv::Settings settings = mv::LoadSettings("moltivan");
    mv::Machine m;
    mv::SdlHost host(settings);
    mv::PrepareMachine(m, {mv::CommandTail(argc, argv), ".", mv::HasCoprocessor(), mv::ClockSeed()});
    mv::RemoveStaleTemporaries(m.directory);
    // The program reads a cut archive as it always did; the user hears of it once, here.
    if (const std::string cut = mv::CutShortMessage(mv::BlocksPastEnd(m)); !cut.empty())
        std::fprintf(stderr, "moltivan: %s\n", cut.c_str());
    m.reduceFlashing = settings.reduceFlashing;
    host.Start(m);
    mv::Program p{m};
    mv::ProgramEnd end;
    try {
        mv::RunProgram(p);
    } catch (const mv::ProgramEnd& e) { end = e; } catch (const std::exception& e) {
        return host.Fail(m, e.what());
    }
    // The original's message is all a user sees who started the program in the wrong folder.
    std::string note;
    if (end.why == mv::ProgramEnd::Why::Error && !mv::FileExists(m, "MOLTIVAN.DAT"))
        note = "moltivan: no MOLTIVAN.DAT in this folder; moltivan-demo runs the demo archive (" +
               InstalledDemoArchive() + ")";
    return host.Finish(m, end, note);
}
