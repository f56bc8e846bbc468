// moltivan on Windows: the program in a window of its own, the text console drawn in it.

#include "archive/cut_short.hpp"
#include "platform/command_line.hpp"
#include "platform/files.hpp"
#include "platform/machine.hpp"
#include "platform/machine_start.hpp"
#include "platform/program_end.hpp"
#include "platform/settings.hpp"
#include "platform/win32/win32_host.hpp"
#include "program.hpp"
#include "run/startup.hpp"

#include <windows.h>

#include <exception>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: moltivan [TAIL...]\n"
    "\n"
    "Run it in a folder that holds MOLTIVAN.DAT. The arguments, joined with blanks, are the\n"
    "program's DOS command tail, and a letter anywhere in it selects an option, in either case:\n"
    "? or h the help page (German), s or c the system check and setup, q quick start, m without\n"
    "the mouse. Settings: %APPDATA%\\moltivan\\moltivan.conf and MOLTIVAN_* variables.\n";

// A program without a console says what it has to say in a message box.
void Tell(const std::string& text, UINT icon) {
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), n);
    ::MessageBoxW(nullptr, wide.c_str(), L"moltivan", MB_OK | icon);
}

} // namespace

int main(int argc, char** argv) {
    if (const auto option = mv::FindStandardOption({argv + 1, argv + argc});
        option != mv::StandardOption::None) {
        Tell(option == mv::StandardOption::Version ? "moltivan " MOLTIVAN_VERSION : kUsage,
             MB_ICONINFORMATION);
        return 0;
    }
    const mv::Settings settings = mv::LoadSettings("moltivan");
    mv::Machine m;
    mv::Win32Host host(settings);
    mv::PrepareMachine(m, {mv::CommandTail(argc, argv), ".", mv::HasCoprocessor(), mv::ClockSeed()});
    mv::RemoveStaleTemporaries(m.directory);
    // The program reads a cut archive as it always did; the user hears of it once, here.
    if (const std::string cut = mv::CutShortMessage(mv::BlocksPastEnd(m)); !cut.empty())
        Tell("moltivan: " + cut, MB_ICONWARNING);
    m.reduceFlashing = settings.reduceFlashing;
    if (!host.Start(m)) {
        Tell("The window cannot be opened.", MB_ICONERROR);
        return 1;
    }
    mv::Program p{m};
    mv::ProgramEnd end;
    try {
        mv::RunProgram(p);
    } catch (const mv::ProgramEnd& e) { end = e; } catch (const std::exception& e) {
        host.Finish(m, {mv::ProgramEnd::Why::Error});
        Tell(std::string("moltivan: ") + e.what(), MB_ICONERROR);
        return 1;
    }
    return host.Finish(m, end);
}
