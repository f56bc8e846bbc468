/*
 * Ends a run: the screen fades out, an end picture may follow, and the text console tells how long
 * the program was used. ClosingSequence takes that path in full, while RunProgram goes straight to
 * ShowTimeSpent when the window was closed. Both finish in EndProgram, so neither returns.
 */
#include "run/closing.hpp"

#include "archive/archive.hpp"
#include "archive/palette.hpp"
#include "archive/picture.hpp"
#include "input/pointer.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "platform/program_end.hpp"
#include "platform/timing.hpp"
#include "platform/vga.hpp"
#include "run/startup.hpp"

namespace mv {

namespace {

constexpr double kSecondsPerDay = 24 * 3600.0;
constexpr int kMinutesPerDay = 24 * 60;
constexpr double kEndPicture_s = 3;

// The blanks around the number belong to the sentence; the texts it is set between carry none at
// the joins.
std::string NumberText(int value) {
    return " " + std::to_string(value) + " ";
}

int MinuteOfDay(Machine& m) {
    return static_cast<int>(SecondsSinceMidnight(m)) / 60;
}

// Seconds from t0 to now; a wait that passes midnight goes on counting into the new day.
double SecondsSince(Machine& m, double t0) {
    double d = SecondsSinceMidnight(m) - t0;
    if (d < 0) d += kSecondsPerDay;
    return d;
}

void ShowEndPicture(Program& p) {
    ClearGraphics(p.m);
    PcxDecoderAt(p, -1, 172, RequireResource(p, "LOGOS.PCX"), PictureColours::Load);
    FadeIn(p);
    // The three seconds count from the end of the fade-in; a key or pointer button cuts them
    // short.
    const double t0 = SecondsSinceMidnight(p.m);
    for (;;) {
        if (SecondsSince(p.m, t0) >= kEndPicture_s) break;
        if (!ReadKey(p.m).empty()) break;
        if (ReadPointer(p) != 0) break;
    }
    FadeOut(p);
}

} // namespace

std::string TimeSpentMessage(int minutes) {
    if (minutes < 2) return "Der hat's aber eilig...";
    // Exactly 60 still reads as minutes; 125 becomes 2 hours and 5 minutes.
    if (minutes > 60)
        return "Danke, dass Sie uns" + NumberText(minutes / 60) + "Stunden und" + NumberText(minutes % 60) +
               "Minuten ihrer Zeit gewidmet haben...";
    return "Danke, dass Sie uns" + NumberText(minutes) + "Minuten Ihrer Zeit gewidmet haben...";
}

void ClosingSequence(Program& p) {
    FadeOut(p);
    if (!OptionSelected(p, 'q')) ShowEndPicture(p);
    ShowTimeSpent(p);
}

void ShowTimeSpent(Program& p) {
    Machine& m = p.m;
    SetTextMode(m);
    ConsoleSetColours(m, 7, 0);
    ConsoleClear(m);
    // A start at minute 1430 and an end at minute 10 give -1420, which the correction below turns
    // into 20.
    int minutes = MinuteOfDay(m) - p.run.startMinute;
    // A run that passes midnight goes on counting into the new day.
    if (minutes < 0) minutes += kMinutesPerDay;
    ConsolePrint(m, TimeSpentMessage(minutes), LineEnd::Yes);
    p.archive.file = DataFile{};
    EndProgram();
}

} // namespace mv
