#pragma once
// A host for unit tests of the viewers: it hands the program one scripted input each time the
// program waits for input (or after a long animation), and lets the test look at the screen first.

#include "platform/host.hpp"
#include "platform/machine.hpp"
#include "platform/mouse_driver.hpp"
#include "platform/program_end.hpp"
#include "support/rig.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mvtest {

struct Input {
    std::string key;      // pushed when not empty
    int x = 0, y = 0;     // where the pointer is put for a click
    uint16_t buttons = 0; // a click when not 0, released once the program has read it
    static Input Key(std::string k) { return {std::move(k), 0, 0, 0}; }
    static Input Click(int x, int y, uint16_t buttons) { return {{}, x, y, buttons}; }
};

struct StepHost final : mv::Host {
    explicit StepHost(Rig& r) : rig(r) { rig.m.host = this; }
    ~StepHost() override { rig.m.host = &rig.host; }
    StepHost(const StepHost&) = delete;
    StepHost& operator=(const StepHost&) = delete;

    double WallSeconds(mv::Machine& m) override { return rig.host.WallSeconds(m); }
    void PollInput(mv::Machine& m) override {
        if (m.mouse.buttons != 0) {
            // Released once read, or after many polls of a program that never reads the buttons.
            if (++heldPolls > 1000) mv::MouseDropButtons(m.mouse), heldPolls = 0;
            return;
        }
        heldPolls = 0;
        if (!m.keyboard.keys.empty()) return;
        // The program sits in its input wait, or a long run of retraces without input: an
        // animation that waits for a key.
        if (!mv::InInputWait(m) && retraces - retracesAtInput < 300) return;
        if (onWait) onWait();
        if (next >= inputs.size()) throw mv::ProgramEnd{mv::ProgramEnd::Why::Idle};
        const Input& in = inputs[next++];
        retracesAtInput = retraces;
        if (!in.key.empty()) m.keyboard.keys.push_back(in.key);
        if (in.buttons != 0) {
            mv::MouseMoveTo(m.mouse, in.x, in.y);
            mv::MousePress(m.mouse, in.buttons);
            mv::MouseRelease(m.mouse, in.buttons);
        }
    }
    void WaitRetrace(mv::Machine& m) override {
        ++retraces;
        rig.host.WaitRetrace(m);
    }
    void Pause(mv::Machine& m, double pause_s) override { rig.host.Pause(m, pause_s); }
    void Tone(mv::Machine& m, int tone_hz, int ticks, double sound_s, double hold_s) override {
        rig.host.Tone(m, tone_hz, ticks, sound_s, hold_s);
    }
    void FileWritten(mv::Machine& m, const std::string& name, int64_t bytes) override {
        rig.host.FileWritten(m, name, bytes);
    }

    Rig& rig;
    std::vector<Input> inputs;
    size_t next = 0;
    // Called each time the program waits, before the next input goes in (and once more when the
    // inputs are used up).
    std::function<void()> onWait;
    long retraces = 0, retracesAtInput = 0;
    int heldPolls = 0;
};

// The characters of a text row as one plane shows them: each 8x16 cell matched against the font
// (blank cells read as blanks; '?' where no glyph matches).
inline std::string PlaneText(const mv::Program& p, int plane, int row, int column, int count) {
    std::string out;
    for (int c = 0; c < count; ++c) {
        uint8_t cell[16];
        for (int r = 0; r < 16; ++r)
            cell[r] = p.m.vga.planes[static_cast<size_t>(plane)]
                                    [static_cast<size_t>(mv::kBytesPerRow * (row + r) + column + c)];
        char found = '?';
        for (int code = 32; code < 32 + 256; ++code) {
            const int ch = code & 0xFF;
            bool same = true;
            for (int r = 0; r < 16 && same; ++r)
                same = p.font.glyphs[static_cast<size_t>(ch * 16 + r)] == cell[r];
            if (same) {
                found = static_cast<char>(ch);
                break;
            }
        }
        out += found;
    }
    return out;
}

} // namespace mvtest
