#pragma once
// The few file calls that differ between POSIX and Windows, for the files of the run and the tool.
// Paths are UTF-8 text on every system.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace mv {

// fopen; on Windows through the UTF-16 name, so that a name with an umlaut opens whatever the code
// page.
std::FILE* OpenFile(const std::string& path, const char* mode);
// A new file for writing, only when no file of that name exists (fopen's "x", which Windows'
// runtime ignores); nullptr and errno (EEXIST when one exists).
std::FILE* CreateNewFile(const std::string& path);
// from renamed over to, replacing a file there (Windows' rename refuses to); 0 or an errno. On
// Windows a read-only file there is not replaced (EACCES).
int RenameOver(const std::string& from, const std::string& to);
// The file's data on the disk; 0 or an errno.
int SyncFile(std::FILE* f);
// The temporary gets the permissions of the file it will replace (Windows has no such bits).
void KeepPermissions(std::FILE* temporary, const std::string& replaced);
// The path with links followed, "" when it cannot be resolved.
std::string ResolvedPath(const std::string& path);
// True when no process of that id runs (POSIX: kill with signal 0 says ESRCH), so that a temporary
// file it left can go.
bool ProcessGone(long pid);
// A regular file, no link, of the user who runs this (on Windows: any regular file).
bool OwnRegularFile(const std::string& path);
// A descriptor for reading that does not wait for a pipe's writer; -1 and errno (EISDIR for a
// folder, which Windows would not open).
int OpenForReading(const std::string& path);
// The same, but one that waits for a pipe's writer, as a script read from a pipe needs.
int OpenReadOnly(const std::string& path);
// The stream of a descriptor from OpenForReading, reads blocking again; nullptr and errno.
std::FILE* StreamForReading(int fd);
// The bytes as a stream read from the start (fmemopen; a temporary file that goes when closed on
// Windows, which has none); the bytes must outlive it.
std::FILE* StreamOfBytes(std::string_view bytes);
// The name on the disk of a file the program names in code page 437: Windows names files in
// Unicode, so that an ü in an export's name stays one there; POSIX takes the bytes as they are.
std::string NativeFileName(std::string_view cp437Name);
// True for a link itself (POSIX lstat; Windows' stat sees no links).
bool IsLink(const std::string& path);

// Standard input, output and error as bytes: on Windows in binary mode, so that a line ends with "\n"
// alone as on Linux and a Ctrl+Z byte in a piped script is no end, and a console shows UTF-8.
void PrepareStandardStreams();

// std::filesystem reads a narrow string on Windows byte by byte as Latin-1 and writes one back as
// UTF-8: text goes in and out through char8_t instead, and with "/" between the parts.
inline std::filesystem::path PathFromText(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
inline std::string TextOfPath(const std::filesystem::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

} // namespace mv
