/*
 * Counts the archive blocks that the end of the file cuts off or leaves out. BlocksPastEnd opens
 * an Archive of its own, loads the index and collects block starts in a map sorted by position,
 * first from the index, then from the catalogue. Blocks that start at or after the end count by
 * position alone; only the last one starting inside is measured, by EndOf. The measuring functions
 * return the position just after the block, or the file size plus 1 once the data runs out.
 * CutShortMessage words the resulting count.
 */
#include "archive/cut_short.hpp"

#include "archive/archive.hpp"
#include "archive/picture_block.hpp"

#include <map>

namespace mv {

namespace {

using namespace format;

enum class Block { Fixed, Catalogue, Description, Text, Picture, Unknown };

struct BlockInfo {
    Block kind = Block::Unknown;
    int64_t bytes = 0; // for Fixed
};

int64_t PictureEnd(Archive& a, int32_t position) {
    if (position + kPictureHeaderBytes > a.file.size) return a.file.size + 1;
    PictureReader reader = OpenPictureBlock(a, position);
    const PictureHeader& h = reader.header;
    // A header out of range gives no usable row count, so the block is taken to end with its
    // header and isn't reported as cut.
    if (!PictureHeaderInRange(h)) return position + kPictureHeaderBytes;
    PlaneRowBytes row{};
    // Each picture line is stored as four plane rows, so 100 lines take 400 passes. A long run
    // ends the walk early, and the block then ends where the reader stopped.
    for (int planeRow = 0; planeRow < 4 * h.lineCount; ++planeRow) {
        const PlaneRow r = ReadPlaneRow(reader.rows, h.bytesPerLine, row, LongRuns::Stop);
        if (r.end == RowEnd::DataEnded) return a.file.size + 1;
        if (r.end == RowEnd::LongRun) break;
    }
    return NextTokenAt(reader.rows);
}

int64_t TextEnd(Archive& a, int32_t position) {
    const int16_t lines = ReadI16At(a, position);
    int64_t at = static_cast<int64_t>(position) + kTextLinesAt;
    for (int k = 0; k < lines; ++k) {
        // Each line is a length byte and that many bytes: a length of 5 at position 100 puts the
        // next line at 106. A last line that ends exactly at the file size is whole, because this
        // test comes before a further line is read.
        if (at >= a.file.size) return a.file.size + 1;
        at += 1 + ReadU8At(a, static_cast<int32_t>(at));
    }
    return at;
}

// An Unknown block returns its own start, so it never counts as cut when it starts inside the
// file.
int64_t EndOf(Archive& a, int32_t position, const BlockInfo& b) {
    switch (b.kind) {
    case Block::Fixed: return position + b.bytes;
    case Block::Catalogue:
        return position + kCatalogueRecordsAt +
               static_cast<int64_t>(kEntryBytes) * (ReadI16At(a, position) + 1);
    case Block::Description:
        return position + 1 + static_cast<int64_t>(kDescriptionWidth) * ReadU8At(a, position);
    case Block::Text: return TextEnd(a, position);
    case Block::Picture: return PictureEnd(a, position);
    case Block::Unknown: break;
    }
    return position;
}

BlockInfo ResourceBlock(const ResourceRecord& r) {
    const std::string_view name(reinterpret_cast<const char*>(r.name.data()), r.name.size());
    const auto has = [&](std::string_view what) { return name.find(what) != std::string_view::npos; };
    if (has("SCHRIFT.FNT")) return {Block::Fixed, kFontBytes};
    if (has("MAUS.CUR")) return {Block::Fixed, kPointerShapeBytes};
    // Has to be tested before ".PCX", which this name also contains; otherwise the fixed-size
    // block would be measured as a picture.
    if (has("SCHLOSS.PCX")) return {Block::Fixed, kLockBytes};
    if (has("MOLTIVAN.INI")) return {Block::Catalogue, 0};
    if (has(".PCX")) return {Block::Picture, 0};
    return {};
}

using BlockMap = std::map<int32_t, BlockInfo>; // by position; the first kind seen at a position holds

// The description and content blocks of the catalogue's entries, as far as their records are there.
void AddCatalogueBlocks(Archive& a, int32_t catalogue, BlockMap& blocks) {
    const int entries = ReadI16At(a, catalogue) + 1;
    for (int i = 0; i < entries; ++i) {
        const int64_t at =
            static_cast<int64_t>(catalogue) + kCatalogueRecordsAt + static_cast<int64_t>(kEntryBytes) * i;
        // Records lie in ascending order, so the first one not wholly inside the file ends the
        // loop. It also ensures that the name read below is complete.
        if (at + kEntryBytes > a.file.size) break;
        ArchiveEntry e;
        SeekTo(a, static_cast<int32_t>(at + kFileNameAt));
        const std::string name = ReadBytes(a, kFileNameBytes);
        std::copy(name.begin(), name.end(), e.fileName.begin());
        const int32_t description = ReadI32At(a, static_cast<int32_t>(at + kDescriptionPositionAt));
        const int32_t data = ReadI32At(a, static_cast<int32_t>(at + kDataPositionAt));
        // A position of 0 or less counts as no block. emplace keeps what is already there, so a
        // block shared by several entries is counted once.
        if (description > 0) blocks.emplace(description, BlockInfo{Block::Description, 0});
        const ContentKind kind = ContentOf(e);
        if (data > 0 && kind != ContentKind::Other)
            blocks.emplace(data, BlockInfo{kind == ContentKind::Text ? Block::Text : Block::Picture, 0});
    }
}

} // namespace

int BlocksPastEnd(const Machine& m) {
    Archive a;
    if (!OpenDataFile(m, "MOLTIVAN.DAT", a.file)) return 0;
    LoadResourceIndex(a);
    BlockMap blocks;
    for (const ResourceRecord& r : a.index)
        if (r.position > 0) blocks.emplace(r.position, ResourceBlock(r));
    if (const int32_t catalogue = FindResource(a, "MOLTIVAN.INI"); catalogue > 0)
        AddCatalogueBlocks(a, catalogue, blocks);
    int past = 0;
    for (const auto& [position, info] : blocks)
        if (position >= a.file.size) ++past;
    // The last block that starts inside the file is the one the cut may run through.
    const auto last =
        blocks.lower_bound(static_cast<int32_t>(std::min<int64_t>(a.file.size, kMostArchiveBytes)));
    // last is the first block at or after the end, so its predecessor starts inside. With a size
    // of 1000 and blocks at 200, 700 and 1000, the loop counts the one at 1000 and only the one at
    // 700 is measured.
    if (last != blocks.begin()) {
        const auto& [position, info] = *std::prev(last);
        if (EndOf(a, position, info) > a.file.size) ++past;
    }
    return past;
}

std::string CutShortMessage(int blocks) {
    if (blocks == 0) return {};
    return "MOLTIVAN.DAT is cut short: " + std::to_string(blocks) +
           (blocks == 1 ? " block ends" : " blocks end") + " past its end; moltivan-dat check names them";
}

} // namespace mv
