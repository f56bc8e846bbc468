#pragma once
// The one seam between the machine model and the outside world: time, presenting, input, sound.

#include <cstdint>
#include <string>

namespace mv {

struct Machine;

struct Host {
    virtual ~Host() = default;
    // Wall-clock seconds since midnight, not yet rounded to clock ticks.
    virtual double WallSeconds(Machine& m) = 0;
    // An input poll: move pending keys, pointer motion and buttons (MousePress, MouseRelease) into
    // the model. A host may wait a little for the next event while InInputWait(m).
    virtual void PollInput(Machine& m) = 0;
    // Returns at the start of the next vertical retrace.
    virtual void WaitRetrace(Machine& m) = 0;
    virtual void Pause(Machine& m, double pause_s) = 0;
    // Sounds tone_hz for sound_s and returns after hold_s; ticks is the duration as asked for.
    virtual void Tone(Machine& m, int tone_hz, int ticks, double sound_s, double hold_s) = 0;
    virtual void ModeChanged(Machine&) {}
    // False, after saying why on standard error, when the graphics screen can never be shown.
    virtual bool GraphicsAvailable(Machine&) { return true; }
    virtual void FileWritten(Machine&, const std::string& /*name*/, int64_t /*bytes*/) {}
};

} // namespace mv
