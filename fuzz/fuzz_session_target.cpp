// The whole program on any archive, driven by any script of moltivan-headless: start-up, browser,
// viewers, statistics and export. The input is the script, a zero byte, then the archive (the seeds
// hold fuzz/session.txt). Byte 0 of the archive, which the program never reads, picks the command
// tail.
#include "platform/headless/headless_host.hpp"
#include "run/startup.hpp"
#include "support/rig.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The intro, the mouse left alone and the setup choosers, each on or off.
constexpr std::array<const char*, 8> kTails = {"q", "", "qm", "m", "qs", "s", "qms", "ms"};

// A line that does not read is left out, so that a mutation spoils one command, not the session.
std::vector<mv::ScriptCommand> ReadScript(std::string_view text) {
    std::vector<mv::ScriptCommand> commands;
    std::string error;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::vector<mv::ScriptCommand> line;
        if (mv::ParseScript(text.substr(0, end), line, error))
            commands.insert(commands.end(), line.begin(), line.end());
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return commands;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\0');
    if (cut == std::string_view::npos) return 0;
    const std::string_view archive = input.substr(cut + 1);
    mvtest::Rig rig;
    rig.WriteArchive(std::string(archive));
    rig.m.commandTail = kTails[archive.empty() ? 0 : static_cast<uint8_t>(archive[0]) % kTails.size()];
    // Virtual seconds: the seed session takes about 10, an intro or a setup some more; a script that
    // waits or holds a button ends here rather than when the fuzzer's timeout strikes.
    rig.host.options.limit_s = 120;
    rig.host.SetScript(ReadScript(input.substr(0, cut)));
    rig.Run([&] { mv::RunProgram(rig.p); });
    return 0;
}
