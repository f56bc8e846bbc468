/*
 * Prints an archive as a table: a line for each index record, then one for each catalogue record
 * with its level, title, file name, description and content. The summary functions decode pictures
 * and texts as they go and put damage into the line concerned. Once the archive opens RunList
 * returns 0, whatever damage it meets, and the problems it gathers are not printed on their own.
 */
#include "dat/archive_layout.hpp"
#include "dat/archive_view.hpp"
#include "dat/bytes.hpp"
#include "dat/commands.hpp"
#include "dat/sources.hpp"

#include <cstdio>

namespace mv::dat {

namespace {

std::string Lines(int64_t n) {
    return std::to_string(n) + (n == 1 ? " line" : " lines");
}

std::string PictureSummary(Archive& archive, int64_t position) {
    const DecodedPicture d = DecodePictureBlock(archive, position);
    // A byte of a plane row covers eight pixels, so 80 bytes are shown as 640.
    std::string s =
        "picture " + std::to_string(8 * d.picture.widthBytes) + " x " + std::to_string(d.picture.height);
    // The size counts the header and the packed rows. A picture that is not complete has at least
    // one problem, so front() has something to return.
    if (d.complete)
        s += ", " + std::to_string(d.end - position) + " bytes";
    else
        s += " (damaged: " + d.problems.front().what + ")";
    return s;
}

std::string ContentSummary(Archive& archive, const CatalogueRecord& r) {
    if (r.dataPosition == 0) return "no content";
    const std::string name = UpToZero(r.fileName);
    const std::string at = " at " + std::to_string(r.dataPosition);
    std::vector<BlockProblem> problems;
    // As in extract, the file name decides how the block is read. A damaged text is shown without
    // its line count and width, which may not have been read.
    if (IsTextName(name)) {
        TextBlockData text;
        if (!DecodeTextBlock(archive, r.dataPosition, text, problems)) return "text" + at + " (damaged)";
        return "text" + at + ", " + Lines(text.lineCount) + " of " + std::to_string(text.lineWidth);
    }
    if (IsPictureName(name)) return PictureSummary(archive, r.dataPosition) + at;
    return "data" + at + " (neither text nor picture)";
}

// Padded to a number of characters, not bytes, so that the columns of UTF-8 titles line up.
std::string Padded(const std::string& utf8, size_t width) {
    // UTF-8 continuation bytes have 10 as their top bits and are not counted: é is two bytes but
    // one character. A text already wider than the column is left whole.
    size_t characters = 0;
    for (char c : utf8) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return utf8 + std::string(width > characters ? width - characters : 0, ' ');
}

// As the program shows a title over its text: after the marker, or from the start without one.
std::string ShownTitle(const std::string& title) {
    return Cp437ToUtf8(TitleText(title));
}

} // namespace

int RunList(const std::string& archivePath) {
    Archive archive;
    if (std::string problem = OpenArchiveFile(archivePath, archive); !problem.empty()) {
        std::fprintf(stderr, "moltivan-dat: %s: %s\n", archivePath.c_str(), problem.c_str());
        return 2;
    }
    std::vector<BlockProblem> problems;
    const std::vector<IndexRecord> index = ReadIndex(archive, problems);
    std::printf("resource index: %zu records\n", index.size());
    for (size_t i = 0; i < index.size(); ++i) {
        const IndexRecord& r = index[i];
        std::string what;
        // Only pictures are decoded here. The other kinds are told from the index alone, so a font
        // that runs past the end of the file looks like any other.
        switch (KindOf(index, i)) {
        case ResourceKind::Font: what = "font, 4096 bytes"; break;
        case ResourceKind::Pointer: what = "pointer shape, 64 bytes"; break;
        case ResourceKind::Lock: what = "lock picture, 412 rows of 80 bytes"; break;
        case ResourceKind::Catalogue: what = "catalogue"; break;
        case ResourceKind::Picture: what = PictureSummary(archive, r.position); break;
        case ResourceKind::Raw: what = "data"; break;
        }
        std::printf("%4zu %-14s at %-9d %s\n", i + 1, Printable(UpToZero(r.name)).c_str(), r.position,
                    what.c_str());
    }
    const int32_t cataloguePosition = FindResource(index, "MOLTIVAN.INI");
    if (cataloguePosition == 0) {
        std::printf("no catalogue\n");
        return 0;
    }
    // The records that come back are listed even when problems were found on the way.
    const std::vector<CatalogueRecord> records = ReadCatalogue(archive, cataloguePosition, problems);
    std::printf("catalogue at %d: %zu entries\n", cataloguePosition, records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const CatalogueRecord& r = records[i];
        const int level = TitleLevel(r.title);
        std::string description = "no description";
        if (r.descriptionPosition != 0) {
            std::vector<std::string> lines;
            int64_t end = 0;
            description = "description at " + std::to_string(r.descriptionPosition);
            if (DecodeDescription(archive, r.descriptionPosition, lines, end, problems))
                description += " (" + Lines(static_cast<int64_t>(lines.size())) + ")";
            else
                description += " (damaged)";
        }
        // Entries count from 0, as in extract's warnings, while resources above count from 1. The
        // 36 columns include the two quotation marks.
        std::printf("%4zu level %-3d %s %-12s %s; %s\n", i, level,
                    Padded("\"" + ShownTitle(r.title) + "\"", 36).c_str(),
                    Printable(UpToZero(r.fileName)).c_str(), description.c_str(),
                    ContentSummary(archive, r).c_str());
    }
    return 0;
}

} // namespace mv::dat
