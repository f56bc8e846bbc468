#pragma once
// The host of moltivan on Windows: one window (a DIB section drawn by the scaler) for the graphics
// screen and the text console, the keyboard and mouse through window messages, the tone through
// waveOut, and real time paced by the retrace grid.

#include "platform/host.hpp"
#include "platform/machine.hpp"
#include "platform/program_end.hpp"
#include "platform/settings.hpp"

#include <memory>

namespace mv {

struct Win32HostState;

struct Win32Host final : Host {
    // The window factor, full screen and volume come from the settings.
    explicit Win32Host(const Settings& settings = {});
    ~Win32Host() override;
    Win32Host(const Win32Host&) = delete;
    Win32Host& operator=(const Win32Host&) = delete;

    // Opens the window, in which the console shows until graphics mode; false when it cannot.
    bool Start(Machine& m);
    // Leaves the window on the last screen, saying so in its title, until a key or the close
    // button; the exit status: 0 for the run's own end, 1 for an end with an error message.
    int Finish(Machine& m, const ProgramEnd& end);

    double WallSeconds(Machine& m) override;
    void PollInput(Machine& m) override;
    void WaitRetrace(Machine& m) override;
    void Pause(Machine& m, double pause_s) override;
    void Tone(Machine& m, int tone_hz, int ticks, double sound_s, double hold_s) override;
    void ModeChanged(Machine& m) override;

  private:
    std::unique_ptr<Win32HostState> s_;
};

} // namespace mv
