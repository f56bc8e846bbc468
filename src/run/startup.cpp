/*
 * Takes the program from the command line to the browser. RunProgram checks for the archive, notes
 * the start minute, handles the options and runs the setup if asked; GraphicsStart then brings up
 * the screen, and MainBrowser takes over without returning. The run ends by a ProgramEnd
 * exception, which passes through here unless the window was closed.
 */
#include "run/startup.hpp"

#include "archive/archive.hpp"
#include "archive/font.hpp"
#include "archive/palette.hpp"
#include "archive/picture.hpp"
#include "input/pointer.hpp"
#include "platform/console.hpp"
#include "platform/cp437.hpp"
#include "platform/files.hpp"
#include "platform/program_end.hpp"
#include "platform/timing.hpp"
#include "platform/vga.hpp"
#include "run/browser.hpp"
#include "run/closing.hpp"
#include "run/setup.hpp"
#include "screens/intro.hpp"

#include <algorithm>
#include <cctype>

namespace mv {

namespace {

constexpr std::string_view kMissingArchive =
    "Die Datendatei fehlt oder befindet sich nicht im aktuellen Verzeichnis!";

// Changes A to Z only, so the result does not depend on a locale and other bytes stay as they are.
std::string LowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

void PrintHelpPage(Machine& m) {
    ConsoleLineEnd(m);
    ConsoleSetColours(m, 15, 7);
    // The title has 19 characters; 61 blanks carry the bar's colour on to column 80.
    ConsolePrint(m, " molti.van.Releases" + std::string(61, ' '), LineEnd::No);
    ConsoleSetColours(m, 7, 0);
    ConsoleLineEnd(m);
    ConsolePrint(m, " MOLTIVAN [Parameter [Parameter] ...]", LineEnd::Yes);
    ConsolePrint(m, "   S         -  Startet das Setup für Ton und Grafikeinstellungen"_cp437, LineEnd::Yes);
    ConsolePrint(m, "   Q         -  Quick-Start ohne Intro und Ende-Bildschirm", LineEnd::Yes);
    ConsolePrint(m, "   M         -  Auf die Mausbedienung komplett verzichten", LineEnd::Yes);
    ConsolePrint(m, "   ? oder H  -  Diese Hilfe anzeigen", LineEnd::Yes);
}

// Finds the letter anywhere in the command line, so "/qm" selects both q and m. The letter must be
// lower case, as RunProgram has lowered the text.
bool OptionSelected(const Program& p, char letter) {
    return p.run.commandLine.find(letter) != std::string::npos;
}

void GraphicsStart(Program& p) {
    Machine& m = p.m;
    SetGraphicsMode(m);
    // Black entries keep what is drawn next unseen until the intro or a fade raises them.
    for (int i = 1; i <= 15; ++i) SetPaletteEntry(m, i, 0, 0, 0);
    if (!OptionSelected(p, 'm')) ResetPointer(p);

    if (!OpenArchive(p)) {
        // The archive was there a moment ago; without it nothing can be shown.
        SetTextMode(m);
        ConsolePrint(m, kMissingArchive, LineEnd::Yes);
        EndProgram(ProgramEnd::Why::Error);
    }
    LoadFont(p);
    if (!OptionSelected(p, 'q')) {
        IntroAnimation(p);
        FadeOut(p);
        ClearGraphics(m);
    }
    SetPointerShape(p, ReadPointerShape(p), 4, 0);
    // Keeps the pointer two pixels inside each edge of the 640 by 480 screen.
    int16_t xMin = 2, yMin = 2, xMax = 637, yMax = 477;
    SetPointerRange(p, xMin, yMin, xMax, yMax);
    SetPointerPosition(p, 77, 456);
    DrawBrowserFrame(p, true);
    LoadCatalogue(p);
}

void RunProgram(Program& p) {
    Machine& m = p.m;
    if (!FileExists(m, "MOLTIVAN.DAT")) {
        ConsolePrint(m, kMissingArchive, LineEnd::Yes);
        EndProgram(ProgramEnd::Why::Error);
    }
    // Noted before the setup, so the time spent there counts too.
    p.run.startMinute = static_cast<int16_t>(static_cast<long>(SecondsSinceMidnight(m)) / 60);
    p.run.commandLine = LowerCase(m.commandTail);
    // Answered before the display check, so the help also works without graphics.
    if (OptionSelected(p, '?') || OptionSelected(p, 'h')) {
        PrintHelpPage(m);
        EndProgram();
    }
    // Without a display the setup's questions would lead nowhere.
    if (!GraphicsAvailable(m)) EndProgram(ProgramEnd::Why::Error);
    if (OptionSelected(p, 'c') || OptionSelected(p, 's')) RunSetup(p);
    try {
        GraphicsStart(p);
        MainBrowser(p);
    } catch (const ProgramEnd& end) {
        // Closing the window still thanks the user, in the terminal, without fades or end picture.
        if (end.why != ProgramEnd::Why::WindowClosed) throw;
        ShowTimeSpent(p);
    }
}

} // namespace mv
