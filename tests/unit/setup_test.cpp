/*
 * Runs the setup program's system check and choosers on a simulated machine with keys queued in
 * advance, then inspects the console cells, the printed transcript, the palette and the timing. A
 * recording host sits between the machine and the headless one and notes what was printed before
 * each pause, along with what the screen showed at each input poll. Keys go into the buffer before
 * the run, or from a retrace hook during it, and a run whose result is empty has returned
 * normally. The crash screen at the end of the check waits for a key, so scripts that should get
 * past it supply one first.
 */
#include "platform/cp437.hpp"
#include "run/setup.hpp"

#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "support/rig.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace mv::cp437_literals;

namespace {

using mv::ExtendedKey;

const std::string kEnter = "\r", kEsc = "\x1B", kUp = ExtendedKey(mv::scan::Up),
                  kDown = ExtendedKey(mv::scan::Down);

// Rows count from 1 here while the cells are stored row after row from 0, so row 3 starts at cell
// 160. The result is raw code page 437, one byte per column, which is why expected texts with
// umlauts need converting.
std::string Row(const mv::Machine& m, int row) {
    std::string text;
    for (int col = 0; col < mv::kConsoleColumns; ++col)
        text +=
            static_cast<char>(m.console.cells[static_cast<size_t>((row - 1) * mv::kConsoleColumns + col)].ch);
    return text;
}

// Both row and column count from 1: row 5, column 2 is cell 4 * 80 + 1 = 321.
uint8_t Attr(const mv::Machine& m, int row, int column) {
    return m.console.cells[static_cast<size_t>((row - 1) * mv::kConsoleColumns + column - 1)].attr;
}

// Passes everything to the rig's headless host and notes each pause and each run of retraces (-1)
// with the text printed before it.
struct PauseRecorder final : mv::Host {
    explicit PauseRecorder(mv::HeadlessHost& h) : inner(h) {}
    double WallSeconds(mv::Machine& m) override { return inner.WallSeconds(m); }
    // Takes its snapshot before forwarding, so it shows the page as it stood when the program
    // asked for input.
    void PollInput(mv::Machine& m) override {
        std::string title = Row(m, 3);
        // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
        // string is erased and the title is empty.
        title.erase(title.find_last_not_of(' ') + 1);
        int highlighted = 0;
        while (highlighted < 12 && Attr(m, 5 + highlighted, 2) != 0x1F) ++highlighted;
        // The scan covers the twelve possible item rows 5 to 16. Finding no highlight is recorded
        // as 0, the same as a highlight on the first item, so the title has to tell such polls
        // apart.
        polls.emplace_back(title, highlighted == 12 ? 0 : highlighted);
        inner.PollInput(m);
    }
    void WaitRetrace(mv::Machine& m) override {
        // Retraces in a row share one event as long as nothing was printed between them. The event
        // is marked by a negative duration and its count is kept in retracesInRow, which therefore
        // has one entry per -1 event. New output or a pause in between starts another run.
        if (!events.empty() && events.back().second < 0 && m.console.transcript.size() == seen) {
            ++retracesInRow.back();
        } else {
            events.emplace_back(Printed(m), -1);
            retracesInRow.push_back(1);
        }
        inner.WaitRetrace(m);
    }
    void Pause(mv::Machine& m, double seconds) override {
        // The text is taken before the pause is passed on, so it belongs to the pause that follows
        // it.
        events.emplace_back(Printed(m), seconds);
        inner.Pause(m, seconds);
    }
    void Tone(mv::Machine& m, int tone_hz, int ticks, double sound_s, double hold_s) override {
        inner.Tone(m, tone_hz, ticks, sound_s, hold_s);
    }
    std::string Printed(mv::Machine& m) {
        // Hands out the output since the previous call and moves the mark, so no text is
        // attributed to two events. It relies on the transcript growing and not being cut.
        std::string text = m.console.transcript.substr(seen);
        seen = m.console.transcript.size();
        return text;
    }
    mv::HeadlessHost& inner;
    std::vector<std::pair<std::string, double>> events;
    std::vector<int> retracesInRow;
    std::vector<std::pair<std::string, int>> polls;
    // Length of the transcript already assigned to an event.
    size_t seen = 0;
};

int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    // Moves on by one character after a hit, so overlapping matches count too: "aa" is found twice
    // in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

struct SetupRig : mvtest::Rig {
    // Puts the recorder in front of the rig's own host. Tests can still set hooks on r.host,
    // because calls are forwarded there. The machine holds a pointer to a member of this object,
    // so the rig must stay where it was built.
    SetupRig() { m.host = &recorder; }
    void Keys(const std::vector<std::string>& keys) {
        for (const std::string& k : keys) mv::PushKey(m, k);
    }
    PauseRecorder recorder{host};
};

TEST(SystemCheck, PrintsTheFindingsWithTheirPausesAndColonsInColumn32) {
    SetupRig r;
    // The key is for the crash screen that ends the check. Without it the run would end as idle
    // and the assertion below would fail.
    r.Keys({"x"});
    ASSERT_FALSE(r.Run([&] { mv::SystemCheck(r.p); }));

    // Each entry is the text printed since the previous event and the pause after it in seconds;
    // -1 stands for a run of retraces. The last entry has no text because the flash follows the
    // three-second pause with nothing printed between.
    const std::vector<std::pair<std::string, double>> expected{
        {"\n molti.van.Setup" + std::string(64, ' ') +
             "\n\n Automatische Systemkonfiguration gestartet...\n\n"
             " Anzahl der aktiven Prozessoren: ",
         0.7},
        {"1\n", 0.2},
        {"     Mathematischer Coprozessor: ", 0.5},
        {"gefunden\n", 0.2},
        {"    Seriennummer des Prozessors: ", 0.2},
        {"CDR8XR-63990T30-A7\n", 0.2},
        {"                 CPU-Temperatur: ", 0.8},
        {mv::Utf8ToCp437("78.34 °C\n"), 0.2},
        {"                Arbeitsspeicher: ", 0.2},
        {"ausreichend\n", 0.2},
        {"           Test der Echtzeituhr: ", 0.3},
        {"RTC gefunden\n", 0.2},
        {"                        Monitor: ", -1},
        {"17 Zoll\n", 0.2},
        {mv::Utf8ToCp437("   Typ der primären Grafikkarte: "), 0.2},
        {"EISA oder AGP Mode 2X\n", 0.2},
        {"          Status des Netzwerkes: ", 2.5},
        {"Nicht erkannt oder fehlerhaft\n", 0.2},
        {"                 Betriebssystem: ", 2.0},
        {"Allgemeine Schutzverletzung in 0001:55AF\n", 0.2},
        {"    Microsoft Internet-Explorer: ", 0.4},
        {mv::Utf8ToCp437("Version 3.0 oder höher\n"), 0.2},
        {mv::Utf8ToCp437("         Suche nach USB-Geräten: "), 3.0},
        {"", -1},
    };
    ASSERT_EQ(r.recorder.events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.recorder.events[i].first, expected[i].first) << i;
        EXPECT_DOUBLE_EQ(r.recorder.events[i].second, expected[i].second) << i;
    }
    // Ten flicker steps of five retraces, then the white flash of five.
    EXPECT_EQ(r.recorder.retracesInRow, (std::vector<int>{50, 5}));
    int labels = 0;
    for (const auto& [text, seconds] : expected) {
        // Only label texts end in a colon and a blank. The length test comes first because size()
        // - 2 would wrap for the empty last entry.
        if (text.size() < 2 || text.substr(text.size() - 2) != ": ") continue;
        // The first text holds the title and heading too, so the label is what follows its last
        // line break.
        const std::string label =
            text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
        EXPECT_EQ(label.size(), 33u) << label;
        // Offset 31 is column 32. With the colon there and one blank after it, a label is 33 bytes
        // long; a UTF-8 umlaut would have made it 34.
        EXPECT_EQ(label.find(':'), 31u) << label;
        ++labels;
    }
    EXPECT_EQ(labels, 12);
}

TEST(SystemCheck, ReportsAMissingCoprocessor) {
    SetupRig r;
    r.m.coprocessor = false;
    r.Keys({"x"});
    ASSERT_FALSE(r.Run([&] { mv::SystemCheck(r.p); }));
    EXPECT_NE(r.m.console.transcript.find("     Mathematischer Coprozessor: nicht gefunden\n"),
              std::string::npos);
}

TEST(SystemCheck, FlickersTheBackgroundAndFlashesItWhite) {
    SetupRig r;
    std::vector<mv::Rgb> seen;
    // Samples palette entry 0, the screen background, at each retrace: 50 samples of flicker and 5
    // of the white flash.
    r.host.onRetrace = [&](mv::Machine& m) { seen.push_back(m.vga.dac[0]); };
    r.Keys({"x"});
    ASSERT_FALSE(r.Run([&] { mv::SystemCheck(r.p); }));
    ASSERT_EQ(seen.size(), 55u);
    int grey = 0;
    // Takes the samples in groups of five, one per flicker step, and requires one colour
    // throughout a step.
    for (size_t i = 0; i < 50; i += 5) {
        const mv::Rgb c = seen[i];
        EXPECT_TRUE(c == (mv::Rgb{0, 0, 0}) || c == (mv::Rgb{31, 31, 31})) << i;
        for (size_t k = i; k < i + 5; ++k) EXPECT_EQ(seen[k], c);
        grey += c.r == 31;
    }
    // Both colours have to occur among the ten steps, so a background stuck on black or on grey
    // fails.
    EXPECT_GT(grey, 0);
    EXPECT_LT(grey, 10);
    for (size_t i = 50; i < 55; ++i) EXPECT_EQ(seen[i], (mv::Rgb{63, 63, 63}));
    EXPECT_EQ(r.m.vga.dac[0], (mv::Rgb{0, 0, 0}));
}

TEST(SystemCheck, ShowsTheCrashScreenUntilAKey) {
    SetupRig r;
    // Without a key the crash screen waits until the headless host gives up.
    EXPECT_EQ(r.Run([&] { mv::SystemCheck(r.p); }), mv::ProgramEnd::Why::Idle);

    // Builds a full 80-column row with the text starting at a column counted from 1. For row 10
    // that is 17 blanks, 46 characters and 17 blanks, so the text covers columns 18 to 63, the
    // range given for its other attribute.
    const auto at = [](const std::string& text, int column) {
        return std::string(static_cast<size_t>(column - 1), ' ') + text +
               std::string(static_cast<size_t>(81 - column) - text.size(), ' ');
    };
    for (int row = 1; row <= 25; ++row) {
        std::string want(80, ' ');
        uint8_t attr = 0x1F;
        // Columns start at 1, so a range of 0 to 0 matches none and rows without a highlighted box
        // keep 0x1F throughout.
        int from = 0, to = 0;
        switch (row) {
        case 10:
            want = at(" Unberechtigter Speicherzugriff in USER32.DLL ", 18);
            from = 18, to = 63;
            break;
        case 12: want = at("Die automatische Hardwareerkennung ist fehlgeschlagen.", 14); break;
        case 13: want = at("Manuelles Setup ist erforderlich.", 25); break;
        case 15: want = at("Drücken Sie eine beliebige Taste, um fortzusetzen."_cp437, 16); break;
        }
        EXPECT_EQ(Row(r.m, row), want) << row;
        for (int col = 1; col <= 80; ++col)
            EXPECT_EQ(Attr(r.m, row, col), col >= from && col <= to ? 0x71 : attr);
    }
    EXPECT_EQ(r.m.vga.dac[0], (mv::Rgb{0, 0, 0}));
}

TEST(SystemCheck, KeysTypedDuringTheDetectionLeaveTheCrashScreenAndReachTheFirstChooser) {
    SetupRig r;
    // Enter leaves the crash screen; Down and Enter choose "PC Speaker", so three choosers follow.
    r.host.onRetrace = [&](mv::Machine& m) {
        // Pushes the script once, at the first retrace, which falls in the monitor flicker and so
        // well before the crash screen.
        if (r.host.retraces == 1)
            for (const std::string& k : {kEnter, kDown, kEnter, kEnter, kEnter}) mv::PushKey(m, k);
    };
    ASSERT_FALSE(r.Run([&] { mv::RunSetup(r.p); }));
    const std::string& t = r.m.console.transcript;
    EXPECT_EQ(CountOf(t, " auswählen..."_cp437), 3);
    EXPECT_LT(t.find("Soundkarte ausw"), t.find("Soundfrequenz ausw"));
    EXPECT_EQ(t.find("Portadresse"), std::string::npos);
    // Five keys for one screen and three choosers, where one chooser takes two: an empty buffer
    // proves that none was discarded or left over.
    EXPECT_TRUE(r.m.keyboard.keys.empty());
}

TEST(SetupChooser, DrawsTheTitleBarTheItemsAndTheHighlight) {
    SetupRig r;
    // Serves as input and output: the chooser starts with this item highlighted, counted from 0,
    // and leaves the choice in it.
    int16_t selection = 1;
    r.Keys({kEnter});
    EXPECT_EQ(mv::SetupChooser(r.p, "Soundkarte", "Keine Soundkarte@PC Speaker@Adlib", selection), 1);
    EXPECT_EQ(Row(r.m, 1), " molti.van.Setup" + std::string(64, ' '));
    for (int col = 1; col <= 80; ++col) EXPECT_EQ(Attr(r.m, 1, col), 0x7F);
    EXPECT_EQ(Row(r.m, 3).substr(0, 26), " Soundkarte auswählen...  "_cp437);
    EXPECT_EQ(Attr(r.m, 3, 2), 0x0F);
    const std::vector<std::string> rows{"   1 - Keine Soundkarte ", "   2 - PC Speaker ", "   3 - Adlib "};
    for (int i = 0; i < 3; ++i) {
        const std::string& want = rows[static_cast<size_t>(i)];
        EXPECT_EQ(Row(r.m, 5 + i).substr(0, want.size() + 1), want + " ");
        // The colour bar starts in column 2 and includes the blank after the text. For "   2 - PC
        // Speaker " that is columns 2 to 18, and column 19 is back to the normal 0x07.
        for (int col = 2; col <= static_cast<int>(want.size()); ++col)
            EXPECT_EQ(Attr(r.m, 5 + i, col), i == 1 ? 0x1F : 0x03) << i << " " << col;
        EXPECT_EQ(Attr(r.m, 5 + i, static_cast<int>(want.size()) + 1), 0x07);
    }
    EXPECT_EQ(Row(r.m, 8), std::string(80, ' '));
}

TEST(SetupChooser, MovesWithWrapAndIgnoresOtherKeys) {
    struct Case {
        int16_t start;
        std::vector<std::string> keys;
        int16_t result;
    };
    // Five items, so Up from 0 wraps to 4 and Down from 4 wraps to 0. In the last case neither
    // digits, letters nor other special keys move the highlight from item 2.
    const std::vector<Case> cases{
        {0, {kUp, kEnter}, 4},
        {4, {kDown, kEnter}, 0},
        {0, {kDown, kDown, kUp, kEnter}, 1},
        {2,
         {"1", "4", "a", "Q", " ", "\t", ExtendedKey(mv::scan::F1), ExtendedKey(mv::scan::F4),
          ExtendedKey(mv::scan::Left), ExtendedKey(mv::scan::PageDown), kEnter},
         2},
    };
    for (const Case& c : cases) {
        SetupRig r;
        r.Keys(c.keys);
        int16_t selection = c.start;
        EXPECT_EQ(mv::SetupChooser(r.p, "T", "a@b@c@d@e", selection), c.result);
        EXPECT_EQ(selection, c.result);
        EXPECT_EQ(Attr(r.m, 5 + c.result, 2), 0x1F);
    }
}

TEST(SetupChooser, ShowsAtMostTwelveItems) {
    SetupRig r;
    // Up from the first item wraps to the last one that is shown. With 14 items given, the result
    // 11 proves that the wrap uses the cut count of twelve and not the length of the list.
    r.Keys({kUp, kEnter});
    int16_t selection = 0;
    EXPECT_EQ(mv::SetupChooser(r.p, "T", "1@2@3@4@5@6@7@8@9@10@11@12@13@14", selection), 11);
    EXPECT_EQ(Row(r.m, 16).substr(0, 10), "   12 - 12");
    EXPECT_EQ(Row(r.m, 17), std::string(80, ' '));
}

TEST(SetupChooser, EscEndsTheRunOnAClearedGreyScreen) {
    SetupRig r;
    // The third item is chosen as the sound card, so Esc arrives in the second chooser.
    r.Keys({"x", kDown, kDown, kEnter, kEsc});
    EXPECT_EQ(r.Run([&] { mv::RunSetup(r.p); }), mv::ProgramEnd::Why::Program);
    EXPECT_EQ(Row(r.m, 1), "Setup unvollständig..."_cp437 + std::string(58, ' '));
    for (int row = 1; row <= 25; ++row) {
        if (row > 1) { EXPECT_EQ(Row(r.m, row), std::string(80, ' ')); }
        for (int col = 1; col <= 80; ++col) EXPECT_EQ(Attr(r.m, row, col), 0x07);
    }
    // The cursor is left at the start of the line below the message.
    EXPECT_EQ(r.m.console.row, 2);
    EXPECT_EQ(r.m.console.column, 1);
    EXPECT_EQ(r.m.vga.mode, mv::DisplayMode::Text);
    EXPECT_TRUE(r.host.report.empty());
}

TEST(RunSetup, AsksTwoThreeOrFiveQuestionsByTheSoundCard) {
    struct Case {
        int card;
        std::vector<std::string> titles;
    };
    const std::vector<Case> cases{
        {0, {"Soundkarte", mv::Utf8ToCp437("Grafikkarte oder VR-Gerät")}},
        {1, {"Soundkarte", "Soundfrequenz", mv::Utf8ToCp437("Grafikkarte oder VR-Gerät")}},
        {2,
         {"Soundkarte", "Portadresse der Soundkarte", "Interrupt der Soundkarte", "Soundfrequenz",
          mv::Utf8ToCp437("Grafikkarte oder VR-Gerät")}},
        {11,
         {"Soundkarte", "Portadresse der Soundkarte", "Interrupt der Soundkarte", "Soundfrequenz",
          mv::Utf8ToCp437("Grafikkarte oder VR-Gerät")}},
    };
    for (const Case& c : cases) {
        SetupRig r;
        r.Keys({"x"});
        // The last card is one step up from the first: eleven steps down would not fit the buffer.
        if (c.card == 11) r.Keys({kUp});
        for (int i = 0; i < c.card && c.card != 11; ++i) r.Keys({kDown});
        // Five Enters are queued for whichever path is taken, so the number left at the end tells
        // how many choosers ran: card 0 asks two questions and leaves three.
        r.Keys({kEnter, kEnter, kEnter, kEnter, kEnter});
        ASSERT_FALSE(r.Run([&] { mv::RunSetup(r.p); }));
        const std::string& t = r.m.console.transcript;
        EXPECT_EQ(CountOf(t, " auswählen..."_cp437), static_cast<int>(c.titles.size())) << c.card;
        // The search continues from the previous hit, so the titles must appear in the listed
        // order.
        size_t at = 0;
        for (const std::string& title : c.titles) {
            at = t.find(" " + title + " auswählen..."_cp437, at);
            EXPECT_NE(at, std::string::npos) << c.card << " " << title;
        }
        EXPECT_EQ(r.m.keyboard.keys.size(), 5 - c.titles.size()) << c.card;
    }
}

TEST(RunSetup, StartsEachChooserAtItsInitialItem) {
    SetupRig r;
    // Down twice and Enter pick the third sound card, which leads through all five choosers. The
    // other four Enters accept the initial item of each.
    r.Keys({"x", kDown, kDown, kEnter, kEnter, kEnter, kEnter, kEnter});
    ASSERT_FALSE(r.Run([&] { mv::RunSetup(r.p); }));
    // The first page of each chooser, as its first poll saw it: title and highlighted row.
    std::vector<std::pair<std::string, int>> firstPages;
    // Keeps a poll only when its title differs from the one before. Later polls of the same
    // chooser are dropped, so the sound card page counts as row 0 although the highlight then
    // moves to 2. The first entry, without a title, stands for the polls before any chooser.
    for (const auto& [title, row] : r.recorder.polls)
        if (firstPages.empty() || firstPages.back().first != title) firstPages.emplace_back(title, row);
    const std::vector<std::pair<std::string, int>> expected{
        {"", 0},
        {mv::Utf8ToCp437(" Soundkarte auswählen..."), 0},
        {mv::Utf8ToCp437(" Portadresse der Soundkarte auswählen..."), 1},
        {mv::Utf8ToCp437(" Interrupt der Soundkarte auswählen..."), 2},
        {mv::Utf8ToCp437(" Soundfrequenz auswählen..."), 5},
        {mv::Utf8ToCp437(" Grafikkarte oder VR-Gerät auswählen..."), 0},
    };
    EXPECT_EQ(firstPages, expected);
}

TEST(RunSetup, ClosesWithTheMessageOfTheDevice) {
    struct Case {
        int device;
        std::string row16, row17;
        std::vector<double> pauses; // after the device chooser
    };
    const std::vector<Case> cases{
        {2, " Setup wird gespeichert...", "", {2.0}},
        {3,
         mv::Utf8ToCp437(" Überprüfe Ausgabegerät..."),
         " Fehler bei der Initialisierung! Standard VGA wird benutzt...",
         {1.4, 2.0}},
        {9,
         mv::Utf8ToCp437(" Überprüfe Ausgabegerät..."),
         " Fehler bei der Initialisierung! Standard VGA wird benutzt...",
         {1.4, 2.0}},
    };
    for (const Case& c : cases) {
        SetupRig r;
        // Enter takes the first sound card, so the device chooser comes directly next.
        r.Keys({"x", kEnter});
        for (int i = 0; i < c.device; ++i) r.Keys({kDown});
        r.Keys({kEnter});
        ASSERT_FALSE(r.Run([&] { mv::RunSetup(r.p); }));
        // A blank row becomes an empty string, since npos + 1 wraps to 0.
        const auto trim = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
        EXPECT_EQ(trim(Row(r.m, 16)), c.row16) << c.device;
        EXPECT_EQ(trim(Row(r.m, 17)), c.row17) << c.device;
        EXPECT_EQ(Attr(r.m, 16, 2), 0x0F);
        std::vector<double> pauses;
        // Looks at the last events only, as many as the case expects: two for device 3, a pause of
        // 1.4 and one of 2.0 seconds.
        for (size_t i = r.recorder.events.size() - c.pauses.size(); i < r.recorder.events.size(); ++i)
            pauses.push_back(r.recorder.events[i].second);
        EXPECT_EQ(pauses, c.pauses) << c.device;
        EXPECT_EQ(r.m.console.foreground, 15);
        EXPECT_EQ(r.m.console.background, 0);
    }
}

} // namespace

// Compares a normal and a reduced run for twenty seeds, since the flicker pattern is random. The
// reduced run may change its background only at wide intervals, yet must print the same text, take
// the same time and leave the random generator in the same state, so that nothing after it
// differs.
TEST(SystemCheck, ReducedFlashingChangesTheBackgroundAtMostTwiceASecondAndNeverFlashesWhite) {
    int greySeen = 0;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SetupRig plain, calm;
        calm.m.reduceFlashing = true;
        std::vector<mv::Rgb> seen;
        calm.host.onRetrace = [&](mv::Machine& m) { seen.push_back(m.vga.dac[0]); };
        for (SetupRig* r : {&plain, &calm}) {
            r->m.random.seed(seed);
            r->Keys({"x"});
            ASSERT_FALSE(r->Run([&] { mv::SystemCheck(r->p); }));
        }
        ASSERT_EQ(seen.size(), 55u);
        // Adds the colour after the run, so that the return to black after the last retrace is
        // measured like the other changes.
        seen.push_back(calm.m.vga.dac[0]);
        greySeen += std::count(seen.begin(), seen.end(), mv::Rgb{31, 31, 31}) > 0;
        // Chosen so that the first change passes wherever it falls. From then on changes must lie
        // 35 retraces apart, half a second at 70 retraces per second.
        int lastChange = -35;
        for (size_t i = 1; i < seen.size(); ++i) {
            EXPECT_NE(seen[i], (mv::Rgb{63, 63, 63})) << "seed " << seed << " retrace " << i;
            if (seen[i] == seen[i - 1]) continue;
            EXPECT_GE(static_cast<int>(i) - lastChange, 35) << "seed " << seed << " retrace " << i;
            lastChange = static_cast<int>(i);
        }
        EXPECT_EQ(calm.m.console.transcript, plain.m.console.transcript);
        EXPECT_DOUBLE_EQ(calm.host.now_s, plain.host.now_s);
        EXPECT_TRUE(calm.m.random == plain.m.random) << "seed " << seed;
    }
    // Without this the test would also pass if the reduced mode never changed the background at
    // all.
    EXPECT_GT(greySeen, 0);
}
