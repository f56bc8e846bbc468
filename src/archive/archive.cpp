#include "archive/archive.hpp"

namespace mv {

void SeekTo(Archive& a, int32_t position) { a.position = position; }
std::string ReadBytes(Archive&, int) { return {}; }
uint8_t ReadU8At(Archive&, int32_t) { return 0; }
int16_t ReadI16At(Archive&, int32_t) { return 0; }
int32_t ReadI32At(Archive&, int32_t) { return 0; }
bool OpenArchive(Program&) { return false; }
void LoadResourceIndex(Archive&) {}
int32_t FindResource(const Archive&, std::string_view) { return 0; }
int32_t RequireResource(Program&, std::string_view) { return 0; }
void LoadCatalogue(Program&) {}
uint8_t TitleLevel(const std::array<uint8_t, 37>&) { return 255; }
std::string TitleText(const ArchiveEntry&) { return {}; }
std::string EntryFileName(const ArchiveEntry&) { return {}; }
bool FileNameContains(const ArchiveEntry&, std::string_view) { return false; }
const ArchiveEntry& EntryOrFiller(const Archive&, int) {
    static const ArchiveEntry filler{};
    return filler;
}

} // namespace mv
