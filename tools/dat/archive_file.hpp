#pragma once
// An archive opened for the tool and read as the program reads it: by position, a block at a time.

#include "archive/records.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace mv::dat {

// Empty on success, else what is wrong with the file: missing, a folder, a device or pipe, unreadable.
std::string OpenArchiveFile(const std::string& path, Archive& out);
// An archive over bytes in memory, which must outlive it.
Archive ArchiveInMemory(std::string_view bytes);

int64_t ArchiveSize(const Archive& a);
// True when count bytes from position lie inside the file.
bool Inside(const Archive& a, int64_t position, int64_t count);
// Up to count bytes at position; fewer where the file ends, none outside it.
std::string BytesAt(Archive& a, int64_t position, int64_t count);

} // namespace mv::dat
