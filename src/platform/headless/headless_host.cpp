/*
 * Runs the simulated machine without a screen or a person, on a virtual clock. Polls, retraces and
 * pauses each let RunScript carry on through script_ from next_, while ScriptWaits holds it back
 * until a wait, an idle or a click is settled. Time moves through Advance, which ends the run at
 * the limit. Log gathers the report in memory and Finish writes it out, so Finish has to come
 * last.
 */
#include "platform/headless/headless_host.hpp"

#include "platform/console.hpp"
#include "platform/cp437.hpp"
#include "platform/files.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse_driver.hpp"
#include "platform/png.hpp"
#include "platform/printable.hpp"
#include "platform/render.hpp"
#include "platform/retrace_clock.hpp"

#include <cmath>
#include <cstdio>

namespace mv {

namespace {

// Three decimals, so 1.5 becomes "1.500": report lines resolve the millisecond steps that
// PollInput takes.
std::string Seconds(double s) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", s);
    return buffer;
}

} // namespace

HeadlessHost::HeadlessHost(HeadlessOptions o) : options(std::move(o)) {}

void HeadlessHost::SetScript(std::vector<ScriptCommand> commands) {
    script_ = std::move(commands);
    next_ = 0;
}

void HeadlessHost::Log(const std::string& event) {
    report.push_back(Seconds(now_s) + " " + event);
}

// The clock stops exactly at limit_s however large the step: at 3599.5 with a limit of 3600, a
// pause of 2 leaves now_s at 3600. The console is flushed first, so that the echoed text is
// complete when the run ends.
void HeadlessHost::Advance(Machine& m, double step_s) {
    now_s += step_s;
    if (now_s >= options.limit_s) {
        now_s = options.limit_s;
        FlushConsole(m);
        EndProgram(ProgramEnd::Why::Limit);
    }
}

double HeadlessHost::WallSeconds(Machine&) {
    // Wraps at midnight: a start of 86390 and 20 virtual seconds give 10.
    return std::fmod(options.start_s + now_s, 86400.0);
}

void HeadlessHost::FlushConsole(Machine& m) {
    // Without echoConsole the transcript is neither printed nor cleared.
    if (!options.echoConsole || m.console.transcript.empty()) return;
    std::string text;
    for (char c : m.console.transcript) {
        if (c == '\n')
            text += c;
        else
            AppendUtf8(text, kCp437ToUnicode[static_cast<uint8_t>(c)]);
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    m.console.transcript.clear();
}

bool HeadlessHost::ScriptWaits(Machine& m, bool idle) {
    // A negative waitUntil_ means no wait, since virtual time starts at 0.
    if (waitUntil_ >= 0) {
        if (now_s < waitUntil_) return true;
        waitUntil_ = -1;
    }
    if (idleWanted_) {
        // A program that does not sit idle holds the script back for 60 virtual seconds, then the
        // script goes on regardless.
        if (!idle && now_s - idleSince_ < 60) return true;
        idleWanted_ = false;
    }
    if (clickButton_) {
        // The script goes on once the program has read the click, or when it will not read it.
        if ((m.mouse.buttons & clickButton_) != 0 && !idle && now_s - clickSince_ < 1) return true;
        MouseDropButtons(m.mouse, clickButton_);
        clickButton_ = 0;
    }
    return false;
}

// Carries out commands up to and including the first that gives input, then returns so that the
// program can react; wait, idle and snap go on within the same call.
void HeadlessHost::RunScript(Machine& m, bool idle) {
    using K = ScriptCommand::Kind;
    for (;;) {
        if (ScriptWaits(m, idle) || next_ >= script_.size()) return;
        // A scripted key waits for room in the keyboard buffer; typed text comes all at once.
        if (script_[next_].kind == K::Key && m.keyboard.keys.size() >= kKeyBufferSize) return;
        const ScriptCommand& c = script_[next_++];
        switch (c.kind) {
        case K::Key: PushKey(m, c.text); break;
        case K::Type:
            for (char ch : c.text) PushKey(m, std::string(1, ch));
            break;
        case K::Mouse: MouseMoveTo(m.mouse, c.x, c.y); break;
        case K::Down: MousePress(m.mouse, c.button); break;
        case K::Up: MouseRelease(m.mouse, c.button); break;
        case K::Click:
            MouseMoveTo(m.mouse, c.x, c.y);
            MousePress(m.mouse, c.button);
            MouseRelease(m.mouse, c.button);
            clickButton_ = c.button;
            clickSince_ = now_s;
            break;
        case K::Wait: waitUntil_ = now_s + c.wait_s; continue;
        case K::Idle:
            idleWanted_ = true;
            idleSince_ = now_s;
            // Idleness seen before this command does not settle it within this call. PollInput
            // calls again with true when the program was idle already and got no input meanwhile.
            idle = false;
            continue;
        case K::Snap: Snap(m, c.text); continue;
        }
        // After input the program gets its turn; it has to wait again before it counts as idle.
        m.emptyPolls = 0;
        return;
    }
}

void HeadlessHost::PollInput(Machine& m) {
    FlushConsole(m);
    if (onPoll) onPoll(m);
    // Taken before the script runs, because input from the script resets emptyPolls.
    const bool idle = InInputWait(m);
    RunScript(m, idle);
    if (!m.keyboard.keys.empty()) return;
    // A button held down while the program polls: time goes on, as it does for the person holding it.
    if (m.mouse.buttons != 0) {
        Advance(m, 0.001);
        return;
    }
    // Input without a key, such as a mouse move, has set the count to 0; the program sees it
    // before time moves.
    if (m.emptyPolls == 0) return;
    if (!idle) {
        Advance(m, 0.001);
        return;
    }
    // An idle program gains nothing from small steps, so the clock jumps: from 2.0 to a waitUntil_
    // of 7.0 in one poll.
    if (waitUntil_ > now_s) {
        Advance(m, waitUntil_ - now_s);
    } else if (idleWanted_) {
        RunScript(m, true);
    } else if (next_ >= script_.size() && !clickButton_) {
        EndProgram(ProgramEnd::Why::Idle);
    } else {
        Advance(m, 0.001);
    }
}

void HeadlessHost::WaitRetrace(Machine& m) {
    FlushConsole(m);
    const double retrace_hz = RetraceRate_hz(m.vga.mode);
    // The first retrace after now_s. At 50 Hz and 0.02 s the product is 1, so the next is 2 / 50 =
    // 0.04. The small addend matters when rounding makes that product 0.9999999999: without it the
    // result would be 0.02 again and time would hardly move.
    const double next = (std::floor(now_s * retrace_hz + 1e-6) + 1) / retrace_hz;
    Advance(m, next - now_s);
    ++retraces;
    if (onRetrace) onRetrace(m);
    RunScript(m, false);
}

void HeadlessHost::Pause(Machine& m, double pause_s) {
    FlushConsole(m);
    Advance(m, pause_s);
    RunScript(m, false);
}

void HeadlessHost::Tone(Machine& m, int tone_hz, int ticks, double, double hold_s) {
    Log("tone " + std::to_string(tone_hz) + " " + std::to_string(ticks));
    // Stamped with the time the tone starts, before hold_s moves the clock.
    tones.push_back({now_s, tone_hz, ticks});
    Advance(m, hold_s);
}

void HeadlessHost::ModeChanged(Machine& m) {
    Log(m.vga.mode == DisplayMode::Graphics ? "mode graphics" : "mode text");
}

void HeadlessHost::FileWritten(Machine&, const std::string& name, int64_t bytes) {
    Log("file " + name + " " + std::to_string(bytes));
}

void HeadlessHost::OutputFailed(const std::string& path) {
    // One message is enough for a run; the flag stays set after it.
    if (!outputFailed) std::fprintf(stderr, "moltivan-headless: cannot write %s\n", Printable(path).c_str());
    outputFailed = true;
}

void HeadlessHost::WriteText(const std::string& path, const std::string& text) {
    // A link planted in the out folder is replaced, and a full disk leaves the file as it was.
    if (const std::string problem = ReplaceFileAtomically(path, text); !problem.empty())
        OutputFailed(path + ": " + problem);
}

void HeadlessHost::WriteScreen(Machine& m, const std::string& name) {
    const Frame f = RenderScreen(m);
    const std::string png = options.outDir + "/" + name + ".png";
    if (!WritePngRgb(png, f.width, f.height, f.pixels.data())) OutputFailed(png);
    if (m.vga.mode == DisplayMode::Text)
        WriteText(options.outDir + "/" + name + ".txt", ConsoleRowsUtf8(m.console));
}

void HeadlessHost::Snap(Machine& m, const std::string& name) {
    Log("snap " + name);
    if (options.writeFiles) WriteScreen(m, name);
}

void HeadlessHost::Finish(Machine& m, ProgramEnd::Why why) {
    FlushConsole(m);
    if (options.writeFiles) WriteScreen(m, "final");
    // Logged before the lines are joined below, so that report.txt ends with it.
    Log(why == ProgramEnd::Why::Idle    ? "end idle"
        : why == ProgramEnd::Why::Limit ? "end limit"
        : why == ProgramEnd::Why::Error ? "end error"
                                        : "end program");
    if (!options.writeFiles) return;
    std::string text;
    for (const std::string& line : report) text += line + "\n";
    WriteText(options.outDir + "/report.txt", text);
}

} // namespace mv
