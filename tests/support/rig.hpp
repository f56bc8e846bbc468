#pragma once
// A Program on a headless machine for unit tests, with an archive in a folder of its own.

#include "platform/headless/headless_host.hpp"
#include "platform/program_end.hpp"
#include "program.hpp"

#include <optional>
#include <string>

namespace mvtest {

struct Rig {
    Rig();
    ~Rig();
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // Writes MOLTIVAN.DAT into the rig's folder.
    void WriteArchive(const std::string& bytes);
    // Writes the archive, opens it and loads the index, the font and the catalogue, in graphics mode.
    void Load(const std::string& bytes);
    // Runs f; returns how the program ended, or nothing when f returned.
    template <class F> std::optional<mv::ProgramEnd::Why> Run(F&& f) {
        try {
            f();
        } catch (const mv::ProgramEnd& end) { return end.why; }
        return std::nullopt;
    }
    std::string ReadFile(const std::string& name) const;

    mv::HeadlessHost host;
    mv::Machine m;
    mv::Program p{m};
    std::string dir;
};

} // namespace mvtest
