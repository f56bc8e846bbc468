/*
 * Opens an archive from a path or over bytes in memory and reads it by position. Both ways fill
 * the same Archive, whose size is the limit that Inside and BytesAt check against.
 */
#include "dat/archive_file.hpp"

#include "archive/format.hpp"
#include "dat/bytes.hpp"
#include "platform/native_files.hpp"

#include <algorithm>
#include <cstdio>

namespace mv::dat {

std::string OpenArchiveFile(const std::string& path, Archive& out) {
    out = Archive{};
    std::FILE* f = nullptr;
    if (std::string problem = OpenRegularFile(path, f, out.file.size); !problem.empty()) return problem;
    out.file.file.reset(f);
    return {};
}

Archive ArchiveInMemory(std::string_view bytes) {
    Archive a;
    a.file.size = static_cast<int64_t>(bytes.size());
    if (!bytes.empty()) a.file.file.reset(StreamOfBytes(bytes));
    // Without a stream the size must be 0, so that BytesAt returns early instead of reading.
    if (!a.file.file) a.file.size = 0;
    return a;
}

int64_t ArchiveSize(const Archive& a) {
    return a.file.size;
}

bool Inside(const Archive& a, int64_t position, int64_t count) {
    // Subtracting avoids the overflow that position + count could cause. With size 100, position
    // 90 takes a count of 10 but not 11.
    return position >= 0 && count >= 0 && position <= a.file.size && count <= a.file.size - position;
}

std::string BytesAt(Archive& a, int64_t position, int64_t count) {
    std::string bytes;
    if (position < 0 || count <= 0 || position >= a.file.size) return bytes;
    bytes.resize(static_cast<size_t>(std::min(count, a.file.size - position)));
    // Cuts the string to what was really read, so callers must check its length.
    bytes.resize(ReadDataAt(a.file, position, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
    return bytes;
}

} // namespace mv::dat
