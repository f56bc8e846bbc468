#pragma once
// Files of the current directory of the run, with the failure record that export relies on.

#include "platform/machine.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

// Every file written whole goes through a temporary file beside its target, renamed over the target
// only once all of it is on the disk, so that a failure leaves the old file or none, never a part.
// The temporary is ".NAME.PID-N.part" with the permissions of the file it replaces; nullptr and errno
// when it cannot be made.
std::FILE* CreateTemporaryBeside(const std::string& target, std::string& temporary);
// Removes from folder the temporaries of this naming that a process no longer running left behind
// (one ended by SIGKILL, or a machine that lost power); only regular files of this user.
void RemoveStaleTemporaries(const std::string& folder);
enum class SyncToDisk { Yes, No };
// Flushes, syncs when asked, closes and renames f over target; on failure removes the temporary.
// 0 or an errno.
int CommitTemporary(std::FILE* f, std::string& temporary, const std::string& target,
                    SyncToDisk sync = SyncToDisk::Yes);
// Bytes into path that way (a link's file is replaced, a device or pipe is written into); empty on
// success, else what went wrong without the path.
std::string WriteFileAtomically(const std::string& path, std::string_view bytes,
                                SyncToDisk sync = SyncToDisk::No);
// Bytes into a new file renamed over path: whatever stands there but a folder (a file, a link, a
// pipe) is replaced, never written through. Empty on success, else what went wrong without the path.
std::string ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                                  SyncToDisk sync = SyncToDisk::No);

// True when a normal file of that name exists in the current directory.
bool FileExists(const Machine& m, std::string_view name);

struct DataFile {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, &std::fclose};
    int64_t size = 0;
};

// Opens a file of the current directory read-only; false when it cannot be opened.
bool OpenDataFile(const Machine& m, std::string_view name, DataFile& out);
// Reads up to count bytes at position; returns how many were read (0 outside the file).
size_t ReadDataAt(DataFile& file, int64_t position, uint8_t* buffer, size_t count);
std::vector<uint8_t> ReadWholeFile(const std::string& path, bool& ok);

// An output file is written to a temporary file beside its target and renamed over the target
// only when everything was written, so a failed export leaves nothing half written.
struct OutputFile {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, &std::fclose};
    std::string name, target, temporary;
    int64_t bytes = 0;
    bool failed = false;
};

void BeginFailureRecord(Machine& m);
// Reads and clears the record; 0 when nothing failed.
int TakeFailureRecord(Machine& m);

// A plain file name for the current directory, on every system (a file made here is opened on
// others): not empty, no separators or controls, none of : * ? " < > |, no dot or blank at the end
// (so not . or ..), and not a device name of Windows such as CON, NUL, COM1 or LPT1, with any
// extension.
bool IsPlainFileName(std::string_view name);
bool CreateOutputFile(Machine& m, std::string_view name, OutputFile& out);
void WriteOutput(Machine& m, OutputFile& out, const uint8_t* bytes, size_t count);
void WriteOutput(Machine& m, OutputFile& out, std::string_view bytes);
// Closes and renames over the target; false (and nothing left behind) when anything failed.
bool FinishOutputFile(Machine& m, OutputFile& out);
void DiscardOutputFile(OutputFile& out);

} // namespace mv
