#include "support/rig.hpp"

#include "archive/archive.hpp"
#include "archive/font.hpp"
#include "platform/vga.hpp"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace mvtest {

Rig::Rig() {
    static std::atomic<int> counter{0};
    dir = (std::filesystem::temp_directory_path() /
           ("moltivan-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
              .string();
    std::filesystem::create_directories(dir);
    m.host = &host;
    m.directory = dir;
}

Rig::~Rig() {
    std::error_code ec;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir, ec);
}

void Rig::WriteArchive(const std::string& bytes) {
    std::ofstream out(dir + "/MOLTIVAN.DAT", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Rig::Load(const std::string& bytes) {
    WriteArchive(bytes);
    mv::SetGraphicsMode(m);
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
