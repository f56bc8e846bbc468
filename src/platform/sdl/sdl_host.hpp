#pragma once
// The host of the real program: the graphics screen in an SDL2 window, the tone through SDL audio,
// the text console in the terminal the program was started from, and real time.

#include "platform/host.hpp"
#include "platform/machine.hpp"
#include "platform/program_end.hpp"
#include "platform/settings.hpp"

#include <memory>
#include <string>

namespace mv {

struct SdlHostState;

struct SdlHost final : Host {
    // The window factor, full screen and volume come from the settings.
    explicit SdlHost(const Settings& settings = {});
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Takes over the terminal; the destructor gives it back if Finish was not reached.
    void Start(Machine& m);
    // Shows the last console output, closes the window, gives the terminal back and then prints
    // note, a line for standard error; the exit status: 0 for the run's own end, 1 for an end with
    // an error message, 128 + n for signal n.
    int Finish(Machine& m, const ProgramEnd& end, const std::string& note = {});
    // Finishes after a fault of the port itself and names it on standard error; the exit status.
    int Fail(Machine& m, const char* what);

    double WallSeconds(Machine& m) override;
    void PollInput(Machine& m) override;
    void WaitRetrace(Machine& m) override;
    void Pause(Machine& m, double pause_s) override;
    void Tone(Machine& m, int tone_hz, int ticks, double sound_s, double hold_s) override;
    void ModeChanged(Machine& m) override;
    bool GraphicsAvailable(Machine& m) override;

  private:
    std::unique_ptr<SdlHostState> s_;
};

} // namespace mv
