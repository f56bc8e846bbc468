/*
 * Decodes an archive's index, catalogue table, text blocks and descriptions, and tells the kind of
 * a resource or entry from its name. BytesAt may return fewer bytes than asked for, so the
 * decoders compare lengths before they take a record or line out of the string. Problems are added
 * to the caller's list with a file position. The two table readers still return the records that
 * fit, while the block decoders return false.
 */
#include "dat/archive_view.hpp"

#include "archive/archive.hpp"
#include "dat/archive_layout.hpp"
#include "dat/bytes.hpp"

namespace mv::dat {

std::vector<IndexRecord> ReadIndex(Archive& archive, std::vector<BlockProblem>& problems) {
    std::vector<IndexRecord> index;
    if (!Inside(archive, 0, kIndexRecordBytes)) {
        problems.push_back(
            {0, "header runs past the end of the file (" + std::to_string(ArchiveSize(archive)) + " bytes)"});
        return index;
    }
    const int count = GetU8(BytesAt(archive, kResourceCountAt, 1), 0);
    // The header takes the space of one record, so record 1 starts at kIndexRecordBytes in the
    // file but at offset 0 in this string.
    const std::string records = BytesAt(archive, kIndexRecordBytes, int64_t{kIndexRecordBytes} * count);
    for (int i = 1; i <= count; ++i) {
        const auto at = static_cast<size_t>(kIndexRecordBytes * (i - 1));
        // Stops at the first incomplete record, since the ones after it lie further out still. If
        // three are announced and two fit, those two are returned with one problem.
        if (at + kIndexRecordBytes > records.size()) {
            problems.push_back({kIndexRecordBytes * i, "resource record " + std::to_string(i) + " of " +
                                                           std::to_string(count) +
                                                           " runs past the end of the file"});
            break;
        }
        index.push_back({records.substr(at, kResourceNameBytes), GetI32(records, at + kResourcePositionAt)});
    }
    return index;
}

int32_t FindResource(const std::vector<IndexRecord>& index, std::string_view name) {
    // Searches within the stored bytes instead of comparing whole names, so padding after a short
    // name does not matter.
    for (const IndexRecord& r : index)
        if (r.name.find(name) != std::string::npos) return r.position;
    return 0;
}

std::vector<CatalogueRecord> ReadCatalogue(Archive& archive, int64_t position,
                                           std::vector<BlockProblem>& problems) {
    std::vector<CatalogueRecord> records;
    if (!Inside(archive, position, 2)) {
        problems.push_back({position, "catalogue runs past the end of the file"});
        return records;
    }
    // The field holds the number of the last record, not how many there are: 0 means one record
    // and 4 means five. Hence the last + 1 below and the loop that includes last.
    const int last = GetI16(BytesAt(archive, position, 2), 0);
    if (last < 0) {
        problems.push_back({position, "catalogue count " + std::to_string(last) + " is negative"});
        return records;
    }
    const int64_t first = position + kCatalogueRecordsAt;
    const std::string table = BytesAt(archive, first, int64_t{kEntryBytes} * (last + 1));
    for (int i = 0; i <= last; ++i) {
        // The record's position in the file, kept for reports; the offset below is the same place
        // within table.
        const int64_t r = first + int64_t{kEntryBytes} * i;
        const auto at = static_cast<size_t>(kEntryBytes) * static_cast<size_t>(i);
        if (at + kEntryBytes > table.size()) {
            problems.push_back({r, "catalogue record " + std::to_string(i) + " of 0.." +
                                       std::to_string(last) + " runs past the end of the file"});
            break;
        }
        records.push_back({r, table.substr(at, kTitleBytes), GetI32(table, at + kDescriptionPositionAt),
                           GetI32(table, at + kDataPositionAt),
                           table.substr(at + kFileNameAt, kFileNameBytes)});
    }
    return records;
}

std::string UpToZero(std::string_view bytes) {
    // Without a zero byte, find gives npos and substr keeps everything, as for a name that fills
    // its whole field.
    return std::string(bytes.substr(0, bytes.find('\0')));
}

bool DecodeTextBlock(Archive& archive, int64_t position, TextBlockData& out,
                     std::vector<BlockProblem>& problems) {
    if (!Inside(archive, position, kTextLinesAt)) {
        problems.push_back({position, "text block runs past the end of the file"});
        return false;
    }
    const std::string head = BytesAt(archive, position, kTextLinesAt);
    out.lineCount = GetI16(head, 0);
    out.lineWidth = GetU8(head, kTextLineWidthAt);
    out.lines.clear();
    // The longest the lines can be, or what the file holds of them.
    const std::string block = BytesAt(archive, position + kTextLinesAt,
                                      int64_t{std::max(out.lineCount, 0)} * (1 + kMostTextLineBytes));
    size_t p = 0;
    for (int k = 0; k < out.lineCount; ++k) {
        // Each line is a length byte followed by that many characters. The first test makes sure
        // the length byte exists before it is read. With p at 10 in a block of 15 bytes, a length
        // of 4 just fits and 5 does not.
        if (p >= block.size() || p + 1 + GetU8(block, p) > block.size()) {
            problems.push_back({position + kTextLinesAt + static_cast<int64_t>(p),
                                "text line " + std::to_string(k + 1) + " of " +
                                    std::to_string(out.lineCount) + " runs past the end of the file"});
            // Lines decoded so far stay in out, and the block counts as reaching to the end of the
            // file.
            out.end = ArchiveSize(archive);
            return false;
        }
        const size_t length = GetU8(block, p);
        out.lines.push_back(block.substr(p + 1, length));
        p += 1 + length;
    }
    // The first position after the block, found only by walking the lines because their lengths
    // differ.
    out.end = position + kTextLinesAt + static_cast<int64_t>(p);
    return true;
}

bool DecodeDescription(Archive& archive, int64_t position, std::vector<std::string>& lines, int64_t& end,
                       std::vector<BlockProblem>& problems) {
    lines.clear();
    if (!Inside(archive, position, 1)) {
        problems.push_back({position, "description block runs past the end of the file"});
        return false;
    }
    const size_t count = GetU8(BytesAt(archive, position, 1), 0);
    const auto bytes = static_cast<int64_t>(count * kDescriptionWidth);
    // Set before the length check, so a truncated block still tells where it should have ended. If
    // even the count byte is outside the file, end is left as it was.
    end = position + 1 + bytes;
    const std::string block = BytesAt(archive, position + 1, bytes);
    // Lines have a fixed width, so one comparison covers them all; a truncated description gives
    // no lines, unlike a truncated text block.
    if (static_cast<int64_t>(block.size()) < bytes) {
        problems.push_back({position, "description block of " + std::to_string(count) +
                                          " lines runs past the end of the file"});
        return false;
    }
    for (size_t k = 0; k < count; ++k)
        lines.push_back(block.substr(k * kDescriptionWidth, kDescriptionWidth));
    return true;
}

bool IsTextName(std::string_view fileName) {
    return fileName.find(".TXT") != std::string_view::npos;
}
bool IsPictureName(std::string_view fileName) {
    // A name holding both endings counts as text, so no name is both text and picture.
    return !IsTextName(fileName) && fileName.find(".PCX") != std::string_view::npos;
}

// i must be a valid place in index, because the .PCX test reads index[i] directly.
ResourceKind KindOf(const std::vector<IndexRecord>& index, size_t i) {
    auto firstHolding = [&](std::string_view name) {
        // Only the first record holding the name can match. A second "MAUS.CUR" therefore falls
        // through to Raw, and a second "SCHLOSS.PCX" to Picture.
        for (size_t k = 0; k < index.size(); ++k)
            if (index[k].name.find(name) != std::string::npos) return k == i;
        return false;
    };
    if (firstHolding("SCHRIFT.FNT")) return ResourceKind::Font;
    if (firstHolding("MAUS.CUR")) return ResourceKind::Pointer;
    if (firstHolding("SCHLOSS.PCX")) return ResourceKind::Lock;
    if (firstHolding("MOLTIVAN.INI")) return ResourceKind::Catalogue;
    // Must come after the Lock test, since "SCHLOSS.PCX" contains ".PCX" too.
    if (index[i].name.find(".PCX") != std::string::npos) return ResourceKind::Picture;
    return ResourceKind::Raw;
}

} // namespace mv::dat
