/*
 * Sets up a Program on a headless machine whose directory is a fresh folder, and removes that
 * folder at the end.
 */
#include "support/rig.hpp"

#include "archive/archive.hpp"
#include "archive/font.hpp"
#include "platform/vga.hpp"
#include "support/test_folder.hpp"

#include <fstream>
#include <sstream>

namespace mvtest {

Rig::Rig() {
    dir = NewTestFolder("moltivan-test");
    m.host = &host;
    m.directory = dir;
}

Rig::~Rig() {
    // Members are destroyed only after this body, so the archive must be closed by hand before its
    // folder goes.
    p.archive.file = {};
    RemoveTestFolder(dir);
}

void Rig::WriteArchive(const std::string& bytes) {
    std::ofstream out(dir + "/MOLTIVAN.DAT", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Rig::Load(const std::string& bytes) {
    WriteArchive(bytes);
    mv::SetGraphicsMode(m);
    // The archive must be open before the font and catalogue can be read.
    mv::OpenArchive(p);
    mv::LoadFont(p);
    mv::LoadCatalogue(p);
}

std::string Rig::ReadFile(const std::string& name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace mvtest
