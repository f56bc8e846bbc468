/*
 * Walks an archive from its index down and collects what is wrong as positions with messages.
 * RunCheck opens the file and prints the findings; CheckArchive sets up a Checker, whose Run looks
 * at the index, the resources of fixed size, the pictures and last the catalogue records. A fault
 * is noted and the walk goes on, so one run can report many; it stops early only when the archive
 * cannot hold a single index record. Warnings are kept apart from problems and do not affect the
 * exit status.
 */
#include "dat/archive_layout.hpp"
#include "dat/archive_view.hpp"
#include "dat/bytes.hpp"
#include "dat/commands.hpp"
#include "dat/sources.hpp"

#include <cstdio>
#include <set>

namespace mv::dat {

namespace {

// State of one walk over one archive, which is held by reference and must outlive it. Findings
// stay in the order they are met, not sorted by position. CheckArchive fills the members in order
// of declaration.
struct Checker {
    Archive& archive;
    std::vector<BlockProblem> problems;
    std::vector<BlockProblem> warnings;
    std::set<std::pair<int64_t, int>> checked; // (position, block kind) already looked at

    void Add(int64_t position, const std::string& where, const std::string& what) {
        problems.push_back({position, where + ": " + what});
    }

    void AddAll(const std::string& where, const std::vector<BlockProblem>& found) {
        for (const BlockProblem& p : found) Add(p.position, where, p.what);
    }

    // True the first time a position is seen as this kind: 0 description, 1 text, 2 picture.
    // Entries sharing a block have its faults reported once, under the first of them, while a
    // block used both as text and as picture is examined as each.
    bool FirstLook(int64_t position, int kind) { return checked.insert({position, kind}).second; }

    // Tests only that the resource fits in the file, not what its bytes hold.
    void Fixed(const std::string& name, int64_t position, size_t bytes, const char* what) {
        if (!Inside(archive, position, static_cast<int64_t>(bytes)))
            Add(position, name,
                std::string(what) + " of " + std::to_string(bytes) + " bytes runs past the end of the file");
    }

    // What the viewer leaves out of a sound text; the text is kept whole in the archive and the export.
    void ViewerCuts(const std::string& where, int64_t position, const TextBlockData& block) {
        if (block.lineCount > kViewerMostLines)
            warnings.push_back({position, where + ": " + std::to_string(block.lineCount) +
                                              " lines; the viewer shows the first " +
                                              std::to_string(kViewerMostLines)});
        size_t wide = 0, first = 0, widest = 0;
        for (size_t k = 0; k < block.lines.size(); ++k) {
            if (block.lines[k].size() <= static_cast<size_t>(kViewerColumns)) continue;
            // Lines count from 1 in the message: if the 3rd and 7th are too wide, wide ends at 2
            // and first stays 3.
            if (wide++ == 0) first = k + 1;
            widest = std::max(widest, block.lines[k].size());
        }
        if (wide > 0)
            warnings.push_back(
                {position, where + ": " + std::to_string(wide) + (wide == 1 ? " line" : " lines") +
                               " wider than " + std::to_string(kViewerColumns) +
                               " columns (the first is line " + std::to_string(first) + ", the widest has " +
                               std::to_string(widest) + "); the viewer cuts them"});
    }

    // A picture drawn at a fixed row must end on the screen.
    void Picture(const std::string& name, int64_t position, int row) {
        DecodedPicture d = DecodePictureBlock(archive, position);
        AddAll(name, d.problems);
        // A row of -1 means no fixed place and skips the test. Row 448 leaves 480 - 448 = 32
        // lines, so a height of 33 is reported. Heights above 480 are not reported by this test.
        if (row >= 0 && d.picture.height > 480 - row && d.picture.height <= 480)
            Add(position, name,
                std::to_string(d.picture.height) + " lines drawn from row " + std::to_string(row) +
                    " run past the bottom of the screen");
    }

    void Entry(const CatalogueRecord& r, size_t i) {
        const std::string where = "entry " + std::to_string(i);
        // 255 means the title yields no level; its first byte then tells a marker with an unusable
        // level from a missing marker.
        if (TitleLevel(r.title) == 255)
            Add(r.at, where,
                r.title[0] == static_cast<char>(kTitleMarker) ? "title marker at position 1 gives no level"
                                                              : "title without marker");
        // The viewer goes by the name up to its first byte 0, the export by all 12 bytes.
        const std::string name = UpToZero(r.fileName);
        // The two readings of the name can differ, so either one is enough to have the block
        // checked.
        const bool text = IsTextName(name) || IsTextName(r.fileName);
        const bool picture = IsPictureName(name) || IsPictureName(r.fileName);
        if ((IsTextName(r.fileName) || IsPictureName(r.fileName)) && !IsPlainFileName(name))
            Add(r.at + kFileNameAt, where,
                "export file name \"" + Printable(name) + "\" is not a plain file name");
        // Position 0 means the entry has no description.
        if (r.descriptionPosition != 0 && FirstLook(r.descriptionPosition, 0)) {
            std::vector<std::string> lines;
            std::vector<BlockProblem> found;
            int64_t end = 0;
            DecodeDescription(archive, r.descriptionPosition, lines, end, found);
            AddAll(where + " description", found);
            // Lines are counted only after a decoding without faults; a damaged block gives no
            // count to rely on.
            if (found.empty() && lines.size() > kDescriptionShownLines)
                Add(r.descriptionPosition, where + " description",
                    std::to_string(lines.size()) + " lines; the pane shows at most 25");
        }
        // Without data the entry ends here, its title, name and description already checked.
        if (r.dataPosition == 0) return;
        if (text && FirstLook(r.dataPosition, 1)) {
            TextBlockData block;
            std::vector<BlockProblem> found;
            DecodeTextBlock(archive, r.dataPosition, block, found);
            AddAll(where + " text", found);
            ViewerCuts(where + " text", r.dataPosition, block);
        }
        if (picture && FirstLook(r.dataPosition, 2)) Picture(where + " picture", r.dataPosition, -1);
    }

    void Run() {
        std::vector<BlockProblem> header;
        const std::vector<IndexRecord> index = ReadIndex(archive, header);
        AddAll("index", header);
        // Leaving here keeps the report to what ReadIndex found, instead of also naming each
        // required resource as missing.
        if (!Inside(archive, 0, kIndexRecordBytes)) return;
        // The record at position 0 is not in index, so index[0] lies at kIndexRecordBytes and is
        // called record 1.
        for (size_t i = 0; i < index.size(); ++i)
            if (UpToZero(index[i].name).empty())
                Add(kIndexRecordBytes * static_cast<int64_t>(i + 1), "index",
                    "resource record " + std::to_string(i + 1) + " has no name, so no name finds it");
        for (std::string_view name : kRequiredResources)
            if (FindResource(index, name) == 0) Add(15, "index", "missing resource " + std::string(name));
        // Gives 0 for a name that is not found; the checks below then skip it, so an absent
        // resource is not reported as damaged too.
        auto at = [&](std::string_view name) { return FindResource(index, name); };
        if (at("SCHRIFT.FNT") != 0) Fixed("SCHRIFT.FNT", at("SCHRIFT.FNT"), kFontBytes, "font");
        if (at("MAUS.CUR") != 0) Fixed("MAUS.CUR", at("MAUS.CUR"), kPointerShapeBytes, "pointer shape");
        if (at("SCHLOSS.PCX") != 0) Fixed("SCHLOSS.PCX", at("SCHLOSS.PCX"), kLockBytes, "lock picture");
        // Each name comes with the screen row it is drawn from, or -1 for none. Row 2 leaves 478
        // lines and row 172 leaves 308.
        constexpr std::pair<std::string_view, int> kPictures[] = {{"TITEL0.PCX", 2},
                                                                  {"TITEL1.PCX", 2},
                                                                  {"BUTTONS.PCX", 448},
                                                                  {"RUNLOGO.PCX", -1},
                                                                  {"LOGOS.PCX", 172}};
        for (const auto& [name, row] : kPictures)
            if (at(name) != 0) Picture(std::string(name), at(name), row);
        if (at("MOLTIVAN.INI") != 0) {
            std::vector<BlockProblem> found;
            const std::vector<CatalogueRecord> records = ReadCatalogue(archive, at("MOLTIVAN.INI"), found);
            AddAll("MOLTIVAN.INI", found);
            // Entries are numbered from 0 in the messages, unlike the resource records above.
            for (size_t i = 0; i < records.size(); ++i) Entry(records[i], i);
        }
    }
};

} // namespace

// Returns 2 when the archive cannot be opened, 1 when there are problems and 0 otherwise, even
// with warnings. Findings go to standard output, a failure to open to standard error.
int RunCheck(const std::string& archivePath) {
    Archive archive;
    if (std::string problem = OpenArchiveFile(archivePath, archive); !problem.empty()) {
        std::fprintf(stderr, "moltivan-dat: %s: %s\n", archivePath.c_str(), problem.c_str());
        return 2;
    }
    std::vector<BlockProblem> warnings;
    const std::vector<BlockProblem> problems = CheckArchive(archive, &warnings);
    for (const BlockProblem& p : problems)
        std::printf("%s:%lld: %s\n", archivePath.c_str(), static_cast<long long>(p.position), p.what.c_str());
    for (const BlockProblem& w : warnings)
        std::printf("%s:%lld: warning: %s\n", archivePath.c_str(), static_cast<long long>(w.position),
                    w.what.c_str());
    return problems.empty() ? 0 : 1;
}

std::vector<BlockProblem> CheckArchive(Archive& archive, std::vector<BlockProblem>* warnings) {
    Checker c{archive, {}, {}, {}};
    c.Run();
    // Replaces what the caller's list held; a null pointer drops the warnings.
    if (warnings) *warnings = std::move(c.warnings);
    return c.problems;
}

std::vector<BlockProblem> CheckArchive(std::string_view bytes) {
    // Needs a name, since the other overload takes the archive by non-const reference.
    Archive archive = ArchiveInMemory(bytes);
    return CheckArchive(archive);
}

} // namespace mv::dat
