#pragma once
// The archive file: absolute-position reads, the resource index and the catalogue.

#include "archive/format.hpp"
#include "archive/records.hpp"

#include <string>
#include <string_view>

namespace mv {

// program.hpp: only the functions that open the program's own archive, or end its run when a
// resource is missing, take the program's state.
struct Program;

using format::kFillerRows;
using format::kTitleMarker;

// Reads never fail: past either end of the file they return fewer bytes, or zero bytes in the
// integers. ReadBytes advances the position by count; the At reads leave it after their bytes.
void SeekTo(Archive& a, int32_t position);
std::string ReadBytes(Archive& a, int count);
uint8_t ReadU8At(Archive& a, int32_t position);
int16_t ReadI16At(Archive& a, int32_t position);
int32_t ReadI32At(Archive& a, int32_t position);

// A stored position as the index and the catalogue hand it out: one far past the end of the file
// comes closer (it reads the same zeros), so that readers can add offsets to it without overflow.
int32_t ReachablePosition(const Archive& a, int32_t position);

// Opens MOLTIVAN.DAT of the current directory and loads the resource index.
bool OpenArchive(Program& p);
void LoadResourceIndex(Archive& a);
// First record, in index order, whose 12-byte name contains name; 0 when none does.
int32_t FindResource(const Archive& a, std::string_view name);
// As FindResource, but a resource the index lacks ends the run with a console line naming it.
int32_t RequireResource(Program& p, std::string_view name);
// A count larger than the records the file holds is cut to those records, a negative one to 0.
void LoadCatalogue(Program& p);
// Level from the position of the first title marker: (p div 2) - 1 in a byte.
uint8_t TitleLevel(std::string_view title);
uint8_t TitleLevel(const std::array<uint8_t, format::kTitleBytes>& title);
// The title text proper: after the marker (from the start when there is none), up to the first byte 0.
std::string TitleText(std::string_view title);
std::string TitleText(const ArchiveEntry& e);
// fileName up to its first byte 0.
std::string EntryFileName(const ArchiveEntry& e);
// What an entry holds, told by its file name: a text when ".TXT" stands anywhere in its 12 bytes (also
// after a byte 0 that ends the name), else a picture for ".PCX". The dispatcher and the export both
// ask here, so that an entry opened as a text is exported as one.
enum class ContentKind { Text, Picture, Other };
ContentKind ContentOf(const ArchiveEntry& e);
// The entry at index, or a blank filler entry for an index outside the directory.
const ArchiveEntry& EntryOrFiller(const Archive& a, int index);

} // namespace mv
