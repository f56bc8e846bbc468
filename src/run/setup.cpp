/*
 * Plays a scripted hardware check in the text console that ends in a crash screen, then asks for
 * sound and graphics settings in menus. RunSetup runs SystemCheck first and calls SetupChooser
 * once per question. The findings come from a fixed table; only the coprocessor line depends on
 * the machine. The choices stay in local variables, where they decide which question or message
 * comes next.
 */
#include "run/setup.hpp"

#include "archive/palette.hpp"
#include "platform/console.hpp"
#include "platform/cp437.hpp"
#include "platform/keyboard.hpp"
#include "platform/numbers.hpp"
#include "platform/program_end.hpp"
#include "platform/timing.hpp"

#include <array>
#include <string>

namespace mv {

namespace {

// Fills one text row of 80 characters, so its background colour spans the whole width.
constexpr std::string_view kSetupBar =
    " molti.van.Setup                                                                ";
static_assert(kSetupBar.size() == 80);

struct Finding {
    std::string_view label;
    double pause_s; // after the label; negative for the monitor flicker
    std::string_view value;
};

// Labels are right-aligned so that every colon stands in column 32.
constexpr std::array<Finding, 11> kFindings{{
    {" Anzahl der aktiven Prozessoren: ", 0.7, "1"},
    {"     Mathematischer Coprozessor: ", 0.5, "gefunden"},
    {"    Seriennummer des Prozessors: ", 0.2, "CDR8XR-63990T30-A7"},
    {"                 CPU-Temperatur: ", 0.8, "78.34 °C"_cp437},
    {"                Arbeitsspeicher: ", 0.2, "ausreichend"},
    {"           Test der Echtzeituhr: ", 0.3, "RTC gefunden"},
    {"                        Monitor: ", -1.0, "17 Zoll"},
    {"   Typ der primären Grafikkarte: "_cp437, 0.2, "EISA oder AGP Mode 2X"},
    {"          Status des Netzwerkes: ", 2.5, "Nicht erkannt oder fehlerhaft"},
    {"                 Betriebssystem: ", 2.0, "Allgemeine Schutzverletzung in 0001:55AF"},
    {"    Microsoft Internet-Explorer: ", 0.4, "Version 3.0 oder höher"_cp437},
}};
constexpr std::string_view kUsbLabel = "         Suche nach USB-Geräten: "_cp437;

// Checks the table at compile time: index 31 is column 32 counted from 1, and the 33rd character
// is the blank before the value. Labels with umlauts must be CP437 literals, since two UTF-8 bytes
// for one letter would break the length.
constexpr bool LabelsAligned() {
    for (const Finding& f : kFindings)
        if (f.label.size() != 33 || f.label[31] != ':') return false;
    return kUsbLabel.size() == 33 && kUsbLabel[31] == ':';
}
static_assert(LabelsAligned());

constexpr int kFlickerSteps = 10;
constexpr int kFlickerStepRetraces = 5;
constexpr int kCalmRetraces = 35; // half a second of the text console's 70 retraces

void MonitorFlicker(Machine& m) {
    // With reduced flashing a new level shows only when the last change and the end of the flicker
    // are each half a second away; the levels are drawn all the same, so the random numbers after
    // the flicker do not change.
    constexpr int kEnd = kFlickerSteps * kFlickerStepRetraces;
    uint8_t shown = 0;
    int lastChange = -kCalmRetraces;
    for (int step = 0; step < kFlickerSteps; ++step) {
        // The level is either 0 or 31: a random 0.3 gives 0, and 0.7 gives 31.
        const auto v = static_cast<uint8_t>(31 * static_cast<int>(2 * RandomNumber(m)));
        const int at = step * kFlickerStepRetraces;
        // The flicker lasts 50 retraces, so with reduced flashing a change can come only at
        // retrace 0, 5, 10 or 15, and at most once.
        if (!m.reduceFlashing ||
            (v != shown && at - lastChange >= kCalmRetraces && kEnd - at >= kCalmRetraces)) {
            if (v != shown) lastChange = at;
            shown = v;
            SetPaletteEntry(m, 0, v, v, v);
        }
        WaitRetrace(m, kFlickerStepRetraces);
    }
    // The last random level may be 31, so entry 0 has to be put back to black.
    SetPaletteEntry(m, 0, 0, 0, 0);
}

// Entry 0 turns white while the screen is drawn and goes back to black once the text is up; with
// reduced flashing that flash is left out. The columns centre each line in 80: the first has 46
// characters and starts in column 18, with 17 columns free on both sides.
void CrashScreen(Machine& m) {
    if (!m.reduceFlashing) SetPaletteEntry(m, 0, 63, 63, 63);
    WaitRetrace(m, 5);
    ConsoleSetColours(m, 15, 1);
    ConsoleClear(m);
    ConsoleSetColours(m, 1, 7);
    ConsoleLocate(m, 10, 18);
    ConsolePrint(m, " Unberechtigter Speicherzugriff in USER32.DLL ", LineEnd::No);
    ConsoleSetColours(m, 15, 1);
    ConsoleLocate(m, 12, 14);
    ConsolePrint(m, "Die automatische Hardwareerkennung ist fehlgeschlagen.", LineEnd::No);
    ConsoleLocate(m, 13, 25);
    ConsolePrint(m, "Manuelles Setup ist erforderlich.", LineEnd::No);
    ConsoleLocate(m, 15, 16);
    ConsolePrint(m, "Drücken Sie eine beliebige Taste, um fortzusetzen."_cp437, LineEnd::No);
    SetPaletteEntry(m, 0, 0, 0, 0);
    WaitForKey(m);
}

} // namespace

void SystemCheck(Program& p) {
    Machine& m = p.m;
    ConsoleLineEnd(m);
    ConsoleSetColours(m, 15, 7);
    ConsolePrint(m, kSetupBar, LineEnd::No);
    ConsoleSetColours(m, 7, 0);
    ConsoleLineEnd(m);
    ConsolePrint(m, " Automatische Systemkonfiguration gestartet...", LineEnd::Yes);
    ConsoleLineEnd(m);

    bool first = true;
    for (const Finding& f : kFindings) {
        if (!first) Pause(m, 0.2);
        first = false;
        ConsolePrint(m, f.label, LineEnd::No);
        if (f.pause_s < 0)
            MonitorFlicker(m);
        else
            Pause(m, f.pause_s);
        // Only the exact value matches, so the clock's "RTC gefunden" is left alone; without a
        // coprocessor the line reads "nicht gefunden".
        if (f.value == "gefunden" && !m.coprocessor) ConsolePrint(m, "nicht ", LineEnd::No);
        ConsolePrint(m, f.value, LineEnd::Yes);
    }
    // The last label gets no value: the crash screen cuts in after three seconds.
    Pause(m, 0.2);
    ConsolePrint(m, kUsbLabel, LineEnd::No);
    Pause(m, 3.0);
    CrashScreen(m);
}

// Shows the items, one text split at '@', as a numbered menu. selection sets the starting bar and
// receives the zero-based choice, which is also returned. Enter confirms; Escape does not return
// to the caller but ends the program.
int16_t SetupChooser(Program& p, std::string_view title, std::string_view items, int16_t& selection) {
    Machine& m = p.m;
    ConsoleSetColours(m, 7, 0);
    ConsoleClear(m);
    ConsoleSetColours(m, 15, 7);
    ConsoleLocate(m, 1, 1);
    ConsolePrint(m, kSetupBar, LineEnd::No);
    ConsoleSetColours(m, 15, 0);
    ConsoleLocate(m, 3, 2);
    ConsolePrint(m, std::string(title) + " auswählen..."_cp437, LineEnd::No);

    // At most 12 items fit the chooser; text past the twelfth is left out rather than overrunning it.
    std::array<std::string_view, 12> item{};
    // Ends as the index of the last item, not the number of items: three items give 2.
    int16_t count = 0;
    std::string_view rest = items;
    for (;;) {
        const size_t at = rest.find('@');
        item[static_cast<size_t>(count)] = rest.substr(0, at);
        if (at == std::string_view::npos || count == 11) break;
        rest.remove_prefix(at + 1);
        ++count;
    }
    // A start value outside the list falls back to the first item.
    if (selection < 0 || selection > count) selection = 0;

    for (;;) {
        for (int16_t i = 0; i <= count; ++i) {
            if (i == selection)
                ConsoleSetColours(m, 15, 1);
            else
                ConsoleSetColours(m, 3, 0);
            ConsoleLocate(m, 5 + i, 2);
            ConsolePrint(
                m, "  " + std::to_string(i + 1) + " - " + std::string(item[static_cast<size_t>(i)]) + " ",
                LineEnd::No);
        }
        std::string key;
        while (key.empty()) key = ReadKey(m);
        if (key == ExtendedKey(scan::Up)) {
            // Adding count is one step back modulo the number of items: with three items, 0 goes
            // to (0 + 2) % 3 = 2.
            selection = static_cast<int16_t>((selection + count) % (count + 1));
        } else if (key == ExtendedKey(scan::Down)) {
            selection = static_cast<int16_t>((selection + 1) % (count + 1));
        } else if (key == "\r") {
            return selection;
        } else if (key == "\x1B") {
            ConsoleSetColours(m, 7, 0);
            ConsoleClear(m);
            ConsolePrint(m, "Setup unvollständig..."_cp437, LineEnd::Yes);
            EndProgram();
        }
    }
}

void RunSetup(Program& p) {
    Machine& m = p.m;
    SystemCheck(p);

    int16_t soundCard = 0;
    SetupChooser(p, "Soundkarte",
                 "Keine Soundkarte@PC Speaker@Adlib@Pro Audio Spectrum@Windows Sound System@Sound Blaster@"
                 "Sound Blaster Pro@Sound Blaster Pro II@Sound Plaster 16 oder AWE32@Sound Blaster Live!@"
                 "Gravis Ultrasound@TerraTec EWS 64XL oder XXL",
                 soundCard);
    // Item 0 is no card and item 1 the PC speaker; neither is asked for a port or interrupt, but
    // the speaker still gets the frequency question.
    if (soundCard >= 2) {
        // The start values in these questions preselect port 220, interrupt 5 and 44100 Hz.
        int16_t port = 1;
        SetupChooser(p, "Portadresse der Soundkarte", "210@220@230@240@250@300@320@330@340", port);
        int16_t irq = 2;
        SetupChooser(p, "Interrupt der Soundkarte", "2@3@5@7@10@11@12@15", irq);
    }
    if (soundCard >= 1) {
        int16_t rate = 5;
        SetupChooser(p, "Soundfrequenz",
                     "8000 Hz@11025 Hz@16000 Hz@22050 Hz@32000 Hz@44100 Hz@64000 Hz@88200 Hz@128000 Hz",
                     rate);
    }
    int16_t device = 0;
    SetupChooser(p, "Grafikkarte oder VR-Gerät"_cp437,
                 "Standard VGA-Grafikkarte@VESA 2.0 kompatibel@VESA 3.0 kompatibel@VFX-1@CyberMaxx@I-Glasses@"
                 "3D-Max@Crystal Eyes@Windows DirectX 6.1@OpenGL-Beschleuniger",
                 device);

    ConsoleSetColours(m, 15, 0);
    // The ten devices fill rows 5 to 14, so row 16 is free below them.
    ConsoleLocate(m, 16, 2);
    // Items 0 to 2 are the VGA and VESA choices; any later one gets the staged failure message.
    if (device >= 3) {
        ConsolePrint(m, "Überprüfe Ausgabegerät..."_cp437, LineEnd::No);
        Pause(m, 1.4);
        ConsoleLocate(m, 17, 2);
        ConsolePrint(m, "Fehler bei der Initialisierung! Standard VGA wird benutzt...", LineEnd::No);
    } else {
        ConsolePrint(m, "Setup wird gespeichert...", LineEnd::No);
    }
    Pause(m, 2.0);
}

} // namespace mv
