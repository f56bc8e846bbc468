#pragma once
// The simulated machine's host for tests and moltivan-headless: a virtual clock, scripted input,
// snapshots and a report of tones, mode switches and files.

#include "platform/host.hpp"
#include "platform/machine.hpp"
#include "platform/program_end.hpp"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

struct ScriptCommand {
    enum class Kind { Key, Type, Mouse, Down, Up, Click, Wait, Idle, Snap };
    Kind kind = Kind::Key;
    std::string text; // key bytes, typed text or snapshot name
    int x = 0, y = 0;
    uint16_t button = 1;
    double wait_s = 0;
    int line = 0;
};

// A key name of the script (a printable character, Enter, Esc, F1, PgDn, ...) as key bytes; names of
// more than one character are matched without regard to case.
std::optional<std::string> KeyFromName(std::string_view name);
// false on a line it cannot read, with a message naming the line and what it should look like.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>& out, std::string& error);
// A verb of the script and how a line of it is written, in the order the error text names them.
struct ScriptVerb {
    std::string_view name;
    std::string_view usage;
};
std::span<const ScriptVerb> ScriptVerbs();
// The key names KeyFromName knows besides single characters.
std::span<const std::string_view> ScriptKeyNames();

struct HeadlessOptions {
    std::string outDir = ".";
    double start_s = 12 * 3600.0; // virtual wall clock at start
    double limit_s = 3600.0;
    bool writeFiles = false;  // snapshots and report.txt into outDir
    bool echoConsole = false; // the console transcript to standard output as it grows
};

struct HeadlessHost final : Host {
    explicit HeadlessHost(HeadlessOptions options = {});
    void SetScript(std::vector<ScriptCommand> commands);

    double WallSeconds(Machine& m) override;
    void PollInput(Machine& m) override;
    void WaitRetrace(Machine& m) override;
    void Pause(Machine& m, double pause_s) override;
    void Tone(Machine& m, int tone_hz, int ticks, double sound_s, double hold_s) override;
    void ModeChanged(Machine& m) override;
    void FileWritten(Machine& m, const std::string& name, int64_t bytes) override;

    // Writes NAME.png (and NAME.txt in text mode) into outDir and logs it.
    void Snap(Machine& m, const std::string& name);
    // The last report line and final snapshot; writes report.txt when writeFiles is set.
    void Finish(Machine& m, ProgramEnd::Why why);
    void Log(const std::string& event);
    bool outputFailed = false; // a snapshot or the report could not be written (said on stderr)

    HeadlessOptions options;
    double now_s = 0;                // virtual seconds since the start
    std::vector<std::string> report; // "TIME EVENT ..." lines
    struct ToneEvent {
        double at_s;
        int tone_hz, ticks;
    };
    std::vector<ToneEvent> tones;
    long retraces = 0;
    // Called at every retrace, before time moves on; lets tests watch animations step by step.
    std::function<void(Machine&)> onRetrace;
    // Called at every input poll, before the script moves on.
    std::function<void(Machine&)> onPoll;

  private:
    void Advance(Machine& m, double step_s);
    void RunScript(Machine& m, bool idle);
    // Whether the script still waits for a time, for the program to sit idle or for it to read a click.
    bool ScriptWaits(Machine& m, bool idle);
    void FlushConsole(Machine& m);
    void OutputFailed(const std::string& path);
    void WriteText(const std::string& path, const std::string& text);
    void WriteScreen(Machine& m, const std::string& name);
    std::vector<ScriptCommand> script_;
    size_t next_ = 0;
    double waitUntil_ = -1;
    bool idleWanted_ = false;
    double idleSince_ = 0;
    uint16_t clickButton_ = 0;
    double clickSince_ = 0;
};

} // namespace mv
