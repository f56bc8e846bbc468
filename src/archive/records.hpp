#pragma once
// The archive as it is read: the open file with its one read position, the resource index and the
// catalogue's entries, each record as format.hpp lays it out.

#include "archive/format.hpp"
#include "platform/files.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace mv {

struct ResourceRecord {
    std::array<uint8_t, format::kResourceNameBytes> name{};
    int32_t position = 0;
};

struct ArchiveEntry {
    std::array<uint8_t, format::kTitleBytes> title{};
    uint8_t level = 0;
    uint8_t expanded = 0;
    int32_t descriptionPosition = 0;
    int32_t dataPosition = 0;
    std::array<uint8_t, format::kFileNameBytes> fileName{};
};

struct Archive {
    DataFile file;
    int64_t position = 0;                // the one shared read position
    std::vector<ResourceRecord> index;   // ResourceIndex, records 1..resourceCount stored from [0]
    std::vector<ArchiveEntry> directory; // ArchiveDirectory, 0..lastEntryIndex + 24
    int16_t lastEntryIndex = 0;
};

} // namespace mv
