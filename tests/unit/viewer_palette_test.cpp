#include "program.hpp"
#include "run/startup.hpp"
#include "support/rig.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Registers = std::array<mv::Rgb, 16>;

bool AllBlack(const Registers& r) {
    return std::all_of(r.begin(), r.end(), [](mv::Rgb c) { return c == mv::Rgb{}; });
}

int LargestChange(const Registers& a, const Registers& b) {
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i)
        most =
            std::max({most, std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
    return most;
}

// After the help text was read (and turned a page or not), opening a picture fades the browser out
// step by step: the palette table still describes what the registers show.
TEST(ViewerPalette, OpeningAPictureAfterTheViewerFadesEveryRegisterSmoothly) {
    const std::string archive = MOLTIVAN_BINARY_DIR "/demo/MOLTIVAN.DAT";
    if (!std::filesystem::exists(archive)) GTEST_SKIP() << "no demo archive";
    for (const std::string pageKeys : {"", "key PgDn\nidle\n", "key PgDn\nidle\nkey PgDn\nidle\n"}) {
        SCOPED_TRACE(pageKeys);
        mvtest::Rig rig;
        std::filesystem::copy_file(archive, rig.dir + "/MOLTIVAN.DAT");
        rig.m.commandTail = "q";
        // F1 opens the help text; then Testbild, the last entry of "Grafik und Kunst", is opened.
        const std::string script =
            "idle\nkey F1\nidle\n" + pageKeys +
            "key Esc\nidle\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\n"
            "idle\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\nidle\n";
        std::vector<mv::ScriptCommand> commands;
        std::string error;
        ASSERT_TRUE(mv::ParseScript(script, commands, error)) << error;
        rig.host.SetScript(std::move(commands));
        // The registers at every retrace, and as they stand while the program waits for input.
        struct Shown {
            Registers registers;
            bool waiting;
        };
        std::vector<Shown> shown;
        rig.host.onRetrace = [&](mv::Machine& m) { shown.push_back({m.vga.dac, false}); };
        rig.host.onPoll = [&](mv::Machine& m) { shown.push_back({m.vga.dac, true}); };
        rig.Run([&] { mv::RunProgram(rig.p); });

        const auto lit =
            std::find_if(shown.begin(), shown.end(), [](const Shown& s) { return !AllBlack(s.registers); });
        const auto black =
            std::find_if(lit, shown.end(), [](const Shown& s) { return AllBlack(s.registers); });
        ASSERT_NE(black, shown.end()) << "the picture never faded the browser out";
        auto before = black;
        while (before != lit && !before->waiting) --before;
        ASSERT_EQ(black - before, 32) << "the fade-out has 32 steps after the last input poll";
        for (auto f = before + 1; f <= black; ++f)
            EXPECT_LE(LargestChange((f - 1)->registers, f->registers), 2)
                << "step " << (f - before) << " of 32";
    }
}

} // namespace
