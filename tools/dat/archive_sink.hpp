#pragma once
// Where `build` writes an archive as it makes it: block after block to the end, the index and the
// catalogue table filled in at their places once they are known. Into a file or into memory.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace mv::dat {

struct ArchiveSink {
    std::FILE* file = nullptr;     // written and read back through its own path
    std::string path;              // the file's name, for reading back
    std::FILE* reader = nullptr;   // opened on the first read back
    std::string* memory = nullptr; // instead of a file
    int64_t size = 0;              // bytes written so far, also when they go nowhere
    int error = 0;                 // the errno of the first write that failed
};

// With neither file nor memory the bytes are only counted: a build whose output cannot be made
// still finds and reports the manifest's own errors first.
void Append(ArchiveSink& sink, std::string_view bytes);
void WriteAt(ArchiveSink& sink, int64_t position, std::string_view bytes);
// True when the archive holds bytes at position; false also when it cannot tell.
bool SameBytesAt(ArchiveSink& sink, int64_t position, std::string_view bytes);
// Closes the reader; the file itself belongs to the caller.
void CloseReader(ArchiveSink& sink);

} // namespace mv::dat
