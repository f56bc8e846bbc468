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

// A plain file name for the current directory: not empty, no separators, not . or .., no controls.
bool IsPlainFileName(std::string_view name);
bool CreateOutputFile(Machine& m, std::string_view name, OutputFile& out);
void WriteOutput(Machine& m, OutputFile& out, const uint8_t* bytes, size_t count);
void WriteOutput(Machine& m, OutputFile& out, std::string_view bytes);
// Closes and renames over the target; false (and nothing left behind) when anything failed.
bool FinishOutputFile(Machine& m, OutputFile& out);
void DiscardOutputFile(OutputFile& out);

} // namespace mv
