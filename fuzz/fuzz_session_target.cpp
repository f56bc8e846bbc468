// The whole program on any archive: start-up, browser, viewers, statistics and export, driven by a
// fixed session of keys and clicks. Byte 0 of the archive, which the program never reads, picks
// the intro and the closing sequence.
#include "platform/headless/headless_host.hpp"
#include "run/startup.hpp"
#include "support/rig.hpp"

#include <cstdlib>
#include <string>

namespace {

std::string Session(bool closing) {
    // Backspace closes both viewers and does nothing in the browser, so the session stays in it.
    const std::string viewer = "key PgDn\nkey End\nkey F4\nkey F4\nkey F4\nkey F4\nkey F4\nkey Up\nkey PgUp\n"
                               "key p\nkey s\nclick 40 460\nclick 40 460 right\nkey Backspace\n";
    std::string s = "key F3\nkey F1\n" + viewer + "key F3\n";
    for (int position = 1; position <= 12; ++position) {
        s += "key Home\n";
        for (int i = 0; i < position; ++i) s += "key Down\n";
        s += "key s\nkey Enter\n" + viewer;
    }
    s += "key End\nkey PgUp\nclick 45 460\nclick 45 460 right\nclick 100 60\nclick 100 60\n";
    if (closing) s += "key Esc\n";
    return s;
}

const std::vector<mv::ScriptCommand>& Script(bool closing) {
    static const auto parse = [](bool c) {
        std::vector<mv::ScriptCommand> commands;
        std::string error;
        if (!mv::ParseScript(Session(c), commands, error)) std::abort();
        return commands;
    };
    static const std::vector<mv::ScriptCommand> open = parse(false), closed = parse(true);
    return closing ? closed : open;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t choice = size > 0 ? data[0] : 0;
    mvtest::Rig rig;
    rig.WriteArchive(std::string(reinterpret_cast<const char*>(data), size));
    rig.m.commandTail = choice & 1 ? "" : "q";
    rig.host.options.limit_s = 600;
    rig.host.SetScript(Script((choice & 2) != 0));
    rig.Run([&] { mv::RunProgram(rig.p); });
    return 0;
}
