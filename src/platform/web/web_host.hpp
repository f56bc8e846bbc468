#pragma once
// The host of the program in a web page: the graphics screen and the text console on one canvas,
// keys and pointer from the page's events, tones through Web Audio, exports as downloads, and
// real time through the browser's event loop (the build's ASYNCIFY turns each wait into a yield).

#include "platform/host.hpp"
#include "platform/machine.hpp"
#include "platform/pixel_rows.hpp"
#include "platform/program_end.hpp"
#include "platform/retrace_clock.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mv {

// Where the page puts the archive and the program writes its exports.
inline constexpr const char* kWebDirectory = "/moltivan";

struct WebHost final : Host {
    // Takes the command tail and the pointer setting from the page.
    void Start(Machine& m);
    // Shows what the run left on the screen and tells the page the run is over.
    void Finish(Machine& m, ProgramEnd::Why why);
    // Sleeps until the page asks for a new run.
    void WaitForRestart();
    // A line in the page's status band about the archive; empty takes it away.
    void ArchiveNote(const std::string& text);

    double WallSeconds(Machine& m) override;
    void PollInput(Machine& m) override;
    void WaitRetrace(Machine& m) override;
    void Pause(Machine& m, double pause_s) override;
    void Tone(Machine& m, int tone_hz, int ticks, double sound_s, double hold_s) override;
    void ModeChanged(Machine& m) override;
    void FileWritten(Machine& m, const std::string& name, int64_t bytes) override;

  private:
    void Present(Machine& m);
    void PresentIndices(Machine& m, const PointerLook& look);
    void Pump(Machine& m);
    void WaitUntil(Machine& m, double until_ms);
    // Sleeps until a page event or ms; gives the page its turn even for 0.
    void Wait(double ms);
    void YieldWhenBusy(Machine& m);

    std::vector<uint32_t> rgba_ = std::vector<uint32_t>(kScreenWidth * kScreenHeight);
    std::array<uint8_t, kScreenHeight> sentRows_{}; // 1 for each row of the frame that changed
    PixelTable table_;
    std::array<Rgb, 16> shownColours_{};
    bool tableMade_ = false;
    bool wholeFrames_ = false; // every frame sent whole, for the figures
    bool indexed_ = false;     // the page takes colour indices and the 16 colours (WebGL)
    std::vector<uint8_t> indexRows_ = std::vector<uint8_t>(kScreenWidth * kScreenHeight);
    uint64_t shownVga_ = ~uint64_t{0}, shownConsole_ = ~uint64_t{0};
    PointerLook shownLook_;
    DisplayMode shownMode_ = DisplayMode::Text;
    double lastYield_ms = 0;
    RetraceClock retrace_;
};

} // namespace mv
