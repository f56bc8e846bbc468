#include "fuzz_archive.hpp"

#include "archive/archive.hpp"
#include "archive/font.hpp"
#include "platform/vga.hpp"

namespace mvfuzz {

std::unique_ptr<mvtest::Rig> LoadedRig(const uint8_t* data, size_t size) {
    auto rig = std::make_unique<mvtest::Rig>();
    rig->host.options.limit_s = 30; // every run ends, even one that never waits for input
    Guarded(*rig, [&] { rig->Load(std::string(reinterpret_cast<const char*>(data), size)); });
    return rig;
}

} // namespace mvfuzz
