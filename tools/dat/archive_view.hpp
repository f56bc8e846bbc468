#pragma once
// The records and blocks of an archive as the tool sees them, each read checked against the file's end.

#include "archive/archive.hpp"
#include "dat/archive_file.hpp"
#include "dat/picture_block.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace mv::dat {

struct IndexRecord {
    std::string name; // the 12 bytes as stored
    int32_t position = 0;
};

struct CatalogueRecord {
    int64_t at = 0;    // where the record starts in the file
    std::string title; // 37 bytes
    int32_t descriptionPosition = 0;
    int32_t dataPosition = 0;
    std::string fileName; // 12 bytes
};

struct TextBlockData {
    int lineCount = 0;
    int lineWidth = 0;
    std::vector<std::string> lines;
    int64_t end = 0;
};

// Records past the end of the file are left out and reported.
std::vector<IndexRecord> ReadIndex(Archive& archive, std::vector<BlockProblem>& problems);
// The first record whose name contains name; 0 when none does.
int32_t FindResource(const std::vector<IndexRecord>& index, std::string_view name);
// Position -1 when the catalogue table itself does not fit; records past the end are left out.
std::vector<CatalogueRecord> ReadCatalogue(Archive& archive, int64_t position,
                                           std::vector<BlockProblem>& problems);

// Up to the first byte 0.
std::string UpToZero(std::string_view bytes);

bool DecodeTextBlock(Archive& archive, int64_t position, TextBlockData& out,
                     std::vector<BlockProblem>& problems);
bool DecodeDescription(Archive& archive, int64_t position, std::vector<std::string>& lines, int64_t& end,
                       std::vector<BlockProblem>& problems);

bool IsTextName(std::string_view fileName);    // contains ".TXT"
bool IsPictureName(std::string_view fileName); // contains ".PCX" and not ".TXT"

enum class ResourceKind { Font, Pointer, Lock, Catalogue, Picture, Raw };

// How the program reads record i: the first record holding a fixed name is that resource; other
// names with ".PCX" are pictures; the rest are plain bytes.
ResourceKind KindOf(const std::vector<IndexRecord>& index, size_t i);

} // namespace mv::dat
