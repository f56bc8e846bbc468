/*
 * Collects an archive in memory or in a file, or merely counts its bytes. Append extends the end,
 * WriteAt fills in earlier places, and SameBytesAt reads back so that equal blocks can be shared.
 * The first file error is kept in the sink and stops later file writes, so the caller checks it
 * once at the end.
 */
#include "dat/archive_sink.hpp"

#include "platform/native_files.hpp"

#include <algorithm>
#include <cerrno>
#include <sys/types.h>

namespace mv::dat {

namespace {

void Failed(ArchiveSink& sink) {
    // EIO stands in when errno is 0, because an error of 0 means that nothing failed.
    if (sink.error == 0) sink.error = errno != 0 ? errno : EIO;
}

} // namespace

void Append(ArchiveSink& sink, std::string_view bytes) {
    if (sink.memory) {
        sink.memory->append(bytes);
    } else if (sink.file && sink.error == 0) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), sink.file) != bytes.size()) Failed(sink);
    }
    // Grows even after a failed write, so positions taken from size stay consistent for the rest
    // of the build.
    sink.size += static_cast<int64_t>(bytes.size());
}

void WriteAt(ArchiveSink& sink, int64_t position, std::string_view bytes) {
    if (sink.memory) {
        sink.memory->replace(static_cast<size_t>(position), bytes.size(), bytes);
        return;
    }
    if (!sink.file || sink.error != 0) return;
    // The last seek returns to the end, where the next Append must continue.
    const bool written = ::fseeko(sink.file, static_cast<off_t>(position), SEEK_SET) == 0 &&
                         std::fwrite(bytes.data(), 1, bytes.size(), sink.file) == bytes.size() &&
                         ::fseeko(sink.file, 0, SEEK_END) == 0;
    if (!written) Failed(sink);
}

bool SameBytesAt(ArchiveSink& sink, int64_t position, std::string_view bytes) {
    if (sink.memory)
        return std::string_view(*sink.memory).substr(static_cast<size_t>(position), bytes.size()) == bytes;
    // Flushed first because the reader is a separate stream and cannot see bytes still in the
    // writer's buffer.
    if (!sink.file || sink.error != 0 || std::fflush(sink.file) != 0) return false;
    if (!sink.reader && !(sink.reader = OpenFile(sink.path, "rb"))) return false;
    if (::fseeko(sink.reader, static_cast<off_t>(position), SEEK_SET) != 0) return false;
    constexpr size_t kChunk = 1 << 16;
    char buffer[kChunk];
    // Compares in pieces of 65536 bytes: a block of 70000 takes one full piece and one of 4464.
    for (size_t at = 0; at < bytes.size(); at += kChunk) {
        const size_t n = std::min(kChunk, bytes.size() - at);
        if (std::fread(buffer, 1, n, sink.reader) != n || bytes.substr(at, n) != std::string_view(buffer, n))
            return false;
    }
    return true;
}

void CloseReader(ArchiveSink& sink) {
    if (sink.reader) std::fclose(sink.reader);
    sink.reader = nullptr;
}

} // namespace mv::dat
