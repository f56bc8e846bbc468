/*
 * Unpacks an archive into a folder of PNG, text and raw files plus a manifest.json that names
 * them. RunExtract runs an Extractor twice over the same open archive: the first run only collects
 * the paths it would write, RunExtract checks what stands at each of them, and the second run
 * creates the folders and writes. Within a run, Run reads the index and the catalogue, gathers the
 * block positions that CopyRaw needs, then turns resources and entries into JSON while Save
 * handles their files. The manifest goes last, once the files it names are in place.
 */
#include "dat/archive_layout.hpp"
#include "dat/archive_view.hpp"
#include "dat/bytes.hpp"
#include "dat/commands.hpp"
#include "dat/sources.hpp"
#include "platform/native_files.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

namespace mv::dat {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// A folder extract writes into, made when missing (with its parents when asked): a link or anything
// but a folder is refused, so that no file lands where a link points. Empty when it is fine.
std::string RealFolder(const fs::path& path, bool make, bool parents) {
    // symlink_status does not follow a link, so even a link that points nowhere counts as existing
    // and is refused below. When make is false a missing folder passes, since nothing is there yet
    // to refuse.
    std::error_code ec;
    fs::file_status status = fs::symlink_status(path, ec);
    if (!fs::exists(status) && make) {
        if (parents)
            fs::create_directories(path, ec);
        else
            fs::create_directory(path, ec);
        if (ec) return "cannot create the folder: " + ec.message();
        // The old status says that nothing exists, which would let both checks below pass whatever
        // stands there now.
        status = fs::symlink_status(path, ec);
    }
    if (fs::is_symlink(status)) return "is a link; extract writes only into real folders";
    if (fs::exists(status) && !fs::is_directory(status)) return "is not a folder";
    return {};
}

// What stands where a file would go, when it is neither a file nor a link that renaming replaces.
const char* NotReplaceable(const fs::file_status& status) {
    // Null means that the place is free or can be replaced. The status must be that of a link
    // itself, not of its target, for the link test to work.
    if (!fs::exists(status) || fs::is_regular_file(status) || fs::is_symlink(status)) return nullptr;
    if (fs::is_directory(status)) return "a folder";
    if (fs::is_fifo(status)) return "a pipe";
    if (fs::is_socket(status)) return "a socket";
    return "a device";
}

// One pass over the archive, good for a single Run. File names depend on the order of the FileFor
// calls and on usedFiles, so both passes must start from a fresh object and take the same path;
// otherwise the places checked would differ from the places written.
struct Extractor {
    std::string archivePath;
    Archive* archiveFile = nullptr;
    fs::path folder; // without a trailing separator, so that a link named with one is seen as a link
    std::vector<IndexRecord> index;
    std::set<int64_t> starts; // every position a block begins at, and the end of the file
    std::set<std::string> usedFiles;
    // Set only when ReadCatalogue reported no problem. Otherwise records ends up empty and the
    // manifest gets no catalogue key.
    bool catalogueOk = false;
    std::vector<CatalogueRecord> records;
    std::string error;
    // The first pass only names the files, so that none is written when one of them is in the way.
    bool planning = false;
    std::vector<fs::path> planned;

    // Silent while planning, because the writing pass meets the same problems and each would be
    // printed twice.
    void Warn(int64_t position, const std::string& what) {
        if (planning) return;
        std::fprintf(stderr, "moltivan-dat: %s:%lld: warning: %s\n", archivePath.c_str(),
                     static_cast<long long>(position), what.c_str());
    }

    // Keeps the first failure and returns false, so that callers can hand the result straight up
    // until Run ends.
    bool Fail(const std::string& path, const std::string& problem) {
        if (error.empty()) error = path + ": " + problem;
        return false;
    }

    Archive& archive() { return *archiveFile; }

    // A fresh file name in sub for the stored name, lower case, with the given extension.
    std::string FileFor(const std::string& sub, std::string_view storedName, const std::string& extension) {
        // "READ ME.TXT" in entries with ".txt" gives entries/read_me.txt: the stored name is cut
        // at its first dot, and anything but ASCII letters, digits and hyphens becomes an
        // underscore. Lower case keeps two names from differing only in case, which some file
        // systems take for one file.
        std::string base;
        for (char c : UpToZero(storedName)) {
            if (c == '.') break;
            const auto b = static_cast<unsigned char>(c);
            base +=
                (std::isalnum(b) && b < 0x80) ? static_cast<char>(std::tolower(b)) : (c == '-' ? '-' : '_');
        }
        // A stored name that is empty or begins with a dot leaves nothing to build on.
        if (base.empty()) base = "unnamed";
        // A name such as CON or NUL is a device on Windows, whatever its extension.
        if (!IsPlainFileName(base + extension)) base += '_';
        std::string name = sub + "/" + base + extension;
        // Different stored names can meet here: "A B" and "A_B" both become a_b, and the second is
        // saved as a_b-2. Each candidate is tested, so an a_b-2 already taken by another name is
        // passed over as well.
        for (int k = 2; usedFiles.count(name) != 0; ++k)
            name = sub + "/" + base + "-" + std::to_string(k) + extension;
        usedFiles.insert(name);
        return name;
    }

    // The bytes from position up to the next block or the end of the file, copied a chunk at a time.
    // Nothing past what a 32-bit position reaches can belong to a block.
    std::string CopyRaw(int64_t position, const std::string& path) {
        // upper_bound finds the first start beyond position, never position itself: with starts at
        // 100, 500 and 900, a block at 100 ends at 500.
        const auto next = starts.upper_bound(position);
        const int64_t end =
            std::min(next == starts.end() ? ArchiveSize(archive()) : *next, kMostArchiveBytes);
        std::string temporary;
        std::FILE* f = CreateTemporaryBeside(path, temporary);
        if (!f) return "cannot be created: " + std::string(std::strerror(errno));
        constexpr int64_t kChunk = 1 << 20;
        // For a position outside the archive the loop begins at end and copies nothing, which
        // leaves an empty file. Otherwise a block of 2.5 MiB is read in pieces of 1, 1 and 0.5
        // MiB.
        for (int64_t at = Inside(archive(), position, 0) ? position : end; at < end; at += kChunk) {
            const std::string bytes = BytesAt(archive(), at, std::min(kChunk, end - at));
            // An empty read is a failure just as a short write is. The temporary file is closed
            // before it is removed, because Windows does not let go of a file that is still open;
            // the final path has not been touched yet.
            if (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
                std::fclose(f);
                std::remove(temporary.c_str());
                return "cannot be written";
            }
        }
        if (const int failure = CommitTemporary(f, temporary, path, SyncToDisk::No); failure != 0)
            return "cannot be written: " + std::string(std::strerror(failure));
        return {};
    }

    // save(path) writes the file and returns what went wrong, if anything.
    template <class Saver> bool Save(const std::string& file, Saver save) {
        const fs::path path = folder / PathFromText(file);
        // Planning records the path without calling save, so a failure inside save can appear only
        // in the second pass, when earlier files may already be written.
        if (planning) {
            planned.push_back(path);
            return true;
        }
        if (std::string problem = save(TextOfPath(path)); !problem.empty())
            return Fail(TextOfPath(path), problem);
        return true;
    }

    bool SaveRaw(const std::string& file, int64_t position) {
        return Save(file, [&](const std::string& path) { return CopyRaw(position, path); });
    }

    // A picture as PNG when it decodes completely, else its bytes; the key names which.
    bool PictureOrRaw(int64_t position, std::string_view name, const std::string& sub, Json& into,
                      const char* pictureKey) {
        const DecodedPicture d = DecodePictureBlock(archive(), position);
        // A picture without width or height has no pixels for a PNG, so it is kept raw even when
        // it decodes completely, and then without a warning.
        if (d.complete && d.picture.widthBytes > 0 && d.picture.height > 0) {
            for (const auto& c : d.picture.palette)
                if (*std::max_element(c.begin(), c.end()) > 63)
                    Warn(position, "palette values above 63 are stored as 63 in the PNG");
            const std::string file = FileFor(sub, name, ".png");
            into[pictureKey] = file;
            return Save(file, [&](const std::string& path) { return SavePicture(path, d.picture); });
        }
        if (!d.problems.empty())
            Warn(d.problems.front().position, d.problems.front().what + "; kept as raw bytes");
        const std::string file = FileFor(sub, name, ".bin");
        into["raw"] = file;
        return SaveRaw(file, position);
    }

    bool Resource(size_t i, Json& out) {
        const IndexRecord& r = index[i];
        // Only trailing zeros are dropped for the manifest. Bytes after an inner zero stay in this
        // name, while FileFor gets the stored name and stops at the first zero.
        std::string name = r.name;
        while (!name.empty() && name.back() == '\0') name.pop_back();
        out["name"] = Cp437ToUtf8(name);
        const ResourceKind kind = KindOf(index, i);
        const int64_t p = r.position;
        const std::string sub = "resources";
        // Each fixed-size kind must also lie wholly inside the archive. One that runs past the end
        // matches no branch until the last, which warns and keeps the bytes.
        if (kind == ResourceKind::Font && Inside(archive(), p, kFontBytes)) {
            const std::string file = FileFor(sub, r.name, ".png");
            out["font"] = file;
            return Save(file, [&](const std::string& path) {
                return SaveFont(path, BytesAt(archive(), p, kFontBytes));
            });
        } else if (kind == ResourceKind::Pointer && Inside(archive(), p, kPointerShapeBytes)) {
            const std::string file = FileFor(sub, r.name, ".txt");
            out["pointer"] = file;
            return Save(file, [&](const std::string& path) {
                return SavePointer(path, BytesAt(archive(), p, kPointerShapeBytes));
            });
        } else if (kind == ResourceKind::Lock && Inside(archive(), p, kLockBytes)) {
            const std::string file = FileFor(sub, r.name, ".png");
            out["lock"] = file;
            return Save(file, [&](const std::string& path) {
                return SaveLock(path, BytesAt(archive(), p, kLockBytes));
            });
        } else if (kind == ResourceKind::Catalogue && catalogueOk) {
            // Just a mark that holds the resource's place in the list; Run puts the contents under
            // the manifest's own catalogue key.
            out["catalogue"] = true;
        } else if (kind == ResourceKind::Picture) {
            return PictureOrRaw(p, r.name, sub, out, "picture");
        } else {
            if (kind != ResourceKind::Raw)
                Warn(p, "resource " + Printable(name) + " is damaged; kept as raw bytes");
            const std::string file = FileFor(sub, r.name, ".bin");
            out["raw"] = file;
            return SaveRaw(file, p);
        }
        return true;
    }

    // Level 2 gives four spaces and one symbol, five characters, which is the 2 * depth + 1 that
    // EntryTitle cuts from the stored title. Children come before the file name in the choice, so
    // an entry with both a text and children gets the children symbol.
    static std::string DefaultLeadIn(int level, bool hasChildren, std::string_view fileName) {
        std::string lead(static_cast<size_t>(2 * level), ' ');
        lead += hasChildren               ? kSymbolChildren
                : IsTextName(fileName)    ? kSymbolText
                : IsPictureName(fileName) ? kSymbolPicture
                                          : ' ';
        return lead;
    }

    // The title as text with its lead-in where build would make the same bytes of it, else raw.
    static void EntryTitle(const CatalogueRecord& r, int depth, bool hasChildren, const std::string& fileName,
                           Json& out) {
        const int level = TitleLevel(r.title);
        const std::string text = TitleText(r.title);
        // One more byte stands between the lead-in and the text. At depth 1 the lead-in takes 3
        // bytes, "Games" fills bytes 4 to 8, and from byte 9 on all must be zero.
        const auto lead = static_cast<size_t>(2 * depth + 1);
        const size_t textEnd = lead + 1 + text.size();
        const bool zerosAfter = r.title.find_first_not_of('\0', textEnd) == std::string::npos;
        // The lead-in, the byte after it, the text and one closing byte have to fit in
        // kTitleBytes. The first test also keeps the unsigned subtraction in the second from
        // wrapping.
        const bool room = lead + 2 <= kTitleBytes && text.size() <= kTitleBytes - (lead + 1) - 1;
        // Level and depth part when a title skips a level: levels 1 and then 3 give depths 1 and
        // 2. The text form could not bring back level 3, so such a title stays raw.
        if (level == depth && zerosAfter && room) {
            out["title"] = Cp437ToUtf8(text);
            const std::string leadIn = r.title.substr(0, lead);
            if (leadIn != DefaultLeadIn(depth, hasChildren, fileName)) out["leadIn"] = Cp437ToUtf8(leadIn);
        } else {
            std::string raw = r.title;
            while (!raw.empty() && raw.back() == '\0') raw.pop_back();
            out["rawTitle"] = Cp437ToUtf8(raw);
        }
    }

    // One string of lines, or a list where the last line is empty and a string would lose it.
    void EntryDescription(size_t i, const CatalogueRecord& r, Json& out) {
        std::vector<std::string> lines;
        std::vector<BlockProblem> problems;
        int64_t end = 0;
        if (!DecodeDescription(archive(), r.descriptionPosition, lines, end, problems)) {
            Warn(r.descriptionPosition,
                 "entry " + std::to_string(i) + ": " + problems.front().what + "; left out");
            return;
        }
        Json list = Json::array();
        std::string joined;
        for (size_t k = 0; k < lines.size(); ++k) {
            std::string line = lines[k];
            while (!line.empty() && line.back() == ' ') line.pop_back();
            list.push_back(Cp437ToUtf8(line));
            joined += (k == 0 ? "" : "\n") + Cp437ToUtf8(line);
        }
        if (lines.size() > kDescriptionShownLines)
            Warn(r.descriptionPosition, "entry " + std::to_string(i) + ": description of " +
                                            std::to_string(lines.size()) + " lines; build allows 25");
        // No lines at all give an empty string, while a single blank line gives a list with one
        // empty string, so the two stay apart.
        const bool lastEmpty = !lines.empty() && list.back().get<std::string>().empty();
        if (lastEmpty)
            out["description"] = list;
        else
            out["description"] = joined;
    }

    void EntryFileName(size_t i, const CatalogueRecord& r, const std::string& fileName, Json& out) {
        out["file"] = Cp437ToUtf8(fileName);
        if (r.fileName.find_first_not_of('\0', fileName.size()) != std::string::npos)
            Warn(r.at + kFileNameAt,
                 "entry " + std::to_string(i) + ": bytes after the end of the file name are left out");
        if (!IsPlainFileName(fileName))
            Warn(r.at + kFileNameAt, "entry " + std::to_string(i) + ": file name \"" + Printable(fileName) +
                                         "\" is not a plain file name; build refuses it");
    }

    // The entry's block as a text file, a picture or, when it is neither or damaged, raw bytes. A
    // position outside the file holds no bytes, and build refuses an empty raw file: no content.
    bool EntryData(const CatalogueRecord& r, const std::string& fileName, Json& out) {
        if (!Inside(archive(), r.dataPosition, 1)) {
            Warn(r.at + kDataPositionAt,
                 "data position " + std::to_string(r.dataPosition) + " lies outside the file; left out");
            return true;
        }
        // The file name alone decides how the block is read. A text that does not decode, or whose
        // line count is negative, goes on to the raw copy at the end.
        if (IsTextName(fileName)) {
            TextBlockData t;
            std::vector<BlockProblem> problems;
            if (DecodeTextBlock(archive(), r.dataPosition, t, problems) && t.lineCount >= 0) {
                const std::string file = FileFor("entries", r.fileName, ".txt");
                if (!Save(file, [&](const std::string& path) { return SaveTextLines(path, t.lines); }))
                    return false;
                out["text"] = file;
                size_t longest = 0;
                for (const std::string& line : t.lines) longest = std::max(longest, line.size());
                // The width is named only when the lines do not imply it: lines of 10 and 32
                // characters with a width of 32 leave it out, a width of 80 is written.
                if (static_cast<size_t>(t.lineWidth) != longest) out["lineWidth"] = t.lineWidth;
                return true;
            }
            if (!problems.empty())
                Warn(problems.front().position, problems.front().what + "; kept as raw bytes");
        } else if (IsPictureName(fileName)) {
            return PictureOrRaw(r.dataPosition, r.fileName, "entries", out, "picture");
        }
        const std::string file = FileFor("entries", r.fileName, ".bin");
        out["raw"] = file;
        return SaveRaw(file, r.dataPosition);
    }

    // In a catalogue record position 0 means that the entry has no description or no content, so
    // neither case is a failure or worth a warning.
    bool Entry(size_t i, int depth, bool hasChildren, Json& out) {
        const CatalogueRecord& r = records[i];
        const std::string fileName = UpToZero(r.fileName);
        EntryTitle(r, depth, hasChildren, fileName, out);
        if (r.descriptionPosition != 0) EntryDescription(i, r, out);
        if (!fileName.empty()) EntryFileName(i, r, fileName, out);
        if (r.dataPosition == 0) return true;
        return EntryData(r, fileName, out);
    }

    // The outline: each entry is a child of the nearest earlier entry of a smaller level.
    bool Catalogue(Json& out) {
        // The stack holds the chain of possible parents, with entry 0 at the bottom and never
        // popped, whatever its level. Levels 1, 2, 2, 1 for entries 1 to 4 give parents 0, 1, 1, 0
        // and depths 1, 2, 2, 1. There must be at least one record.
        const size_t n = records.size();
        std::vector<int> parent(n, -1), depth(n, 0);
        std::vector<std::vector<size_t>> children(n);
        std::vector<size_t> stack{0};
        for (size_t i = 1; i < n; ++i) {
            const int level = TitleLevel(records[i].title);
            while (stack.size() > 1 && TitleLevel(records[stack.back()].title) >= level) stack.pop_back();
            parent[i] = static_cast<int>(stack.back());
            depth[i] = depth[stack.back()] + 1;
            children[stack.back()].push_back(i);
            stack.push_back(i);
        }
        std::vector<Json> nodes(n);
        // This waits for the whole outline, because a title's form depends on its depth and on
        // whether later entries are its children.
        for (size_t i = 0; i < n; ++i)
            if (!Entry(i, depth[i], !children[i].empty(), nodes[i])) return false;
        // Children have higher numbers than their parent, so going backwards completes each node
        // before it is moved away. Inserting at the front restores the archive's order.
        for (size_t i = n; i-- > 1;) {
            Json& siblings = nodes[static_cast<size_t>(parent[i])]["children"];
            if (siblings.is_null()) siblings = Json::array();
            siblings.insert(siblings.begin(), std::move(nodes[i]));
        }
        out = std::move(nodes[0]);
        return true;
    }

    bool Run() {
        std::vector<BlockProblem> problems;
        index = ReadIndex(archive(), problems);
        if (!Inside(archive(), 0, kIndexRecordBytes))
            return Fail(archivePath, "not an archive: shorter than its 16-byte header");
        for (const BlockProblem& p : problems) Warn(p.position, p.what);
        // The last block has no later start, so the end of the file closes it.
        starts.insert(ArchiveSize(archive()));
        for (const IndexRecord& r : index) starts.insert(r.position);
        const int32_t cataloguePosition = FindResource(index, "MOLTIVAN.INI");
        if (cataloguePosition != 0) {
            std::vector<BlockProblem> found;
            // The catalogue begins with a signed 16-bit number. When that is cut off or negative,
            // ReadCatalogue is not called and catalogueOk stays false.
            if (Inside(archive(), cataloguePosition, 2) &&
                GetI16(BytesAt(archive(), cataloguePosition, 2), 0) >= 0) {
                records = ReadCatalogue(archive(), cataloguePosition, found);
                catalogueOk = found.empty();
            }
            if (!catalogueOk) {
                Warn(cataloguePosition, "the catalogue is damaged; kept as raw bytes");
                records.clear();
            }
            starts.insert(int64_t{cataloguePosition} + 2 +
                          static_cast<int64_t>(kEntryBytes * records.size()));
            for (const CatalogueRecord& r : records) {
                if (r.descriptionPosition != 0) starts.insert(r.descriptionPosition);
                if (r.dataPosition != 0) starts.insert(r.dataPosition);
            }
        }
        // The top folder comes first, since the other two are made inside it, and only it may
        // bring missing parents along. Planning makes none of them.
        for (const fs::path& path : {folder, folder / "resources", folder / "entries"})
            if (std::string problem = RealFolder(path, !planning, path == folder); !problem.empty())
                return Fail(TextOfPath(path), problem);

        Json manifest;
        manifest["resources"] = Json::array();
        for (size_t i = 0; i < index.size(); ++i) {
            Json r;
            if (!Resource(i, r)) return false;
            manifest["resources"].push_back(std::move(r));
        }
        // catalogueOk has to be tested first, because merely asking the manifest for "catalogue"
        // adds the key.
        if (catalogueOk && !Catalogue(manifest["catalogue"])) return false;
        // The false keeps characters outside ASCII as UTF-8 instead of escapes. dump throws on
        // invalid UTF-8, which is why stored names and texts go through Cp437ToUtf8 before they
        // enter the JSON.
        const std::string text = manifest.dump(2, ' ', false) + "\n";
        return Save("manifest.json", [&](const std::string& path) { return ReplaceFile(path, text); });
    }
};

} // namespace

// Returns 2 when the archive cannot be opened and 1 when the plan, something in the way or a write
// stops it. The archive has to outlive both extractors, which hold a pointer to it.
int RunExtract(const std::string& archivePath, const std::string& folder, Replace replace) {
    Archive archive;
    if (std::string problem = OpenArchiveFile(archivePath, archive); !problem.empty()) {
        std::fprintf(stderr, "moltivan-dat: %s: %s\n", archivePath.c_str(), problem.c_str());
        return 2;
    }
    auto extractor = [&] {
        Extractor x;
        x.archivePath = archivePath;
        x.archiveFile = &archive;
        // "out/" has an empty last part, so its parent, "out", is taken. A bare root has no
        // relative part and ends the loop as it is.
        x.folder = PathFromText(folder);
        while (!x.folder.has_filename() && x.folder.has_relative_path()) x.folder = x.folder.parent_path();
        return x;
    };
    // Nothing is written until every file is known to have its place: a pipe there would be waited
    // on, a folder cannot be replaced, and without --force nothing existing is replaced.
    Extractor plan = extractor();
    plan.planning = true;
    if (!plan.Run()) {
        std::fprintf(stderr, "moltivan-dat: %s\n", plan.error.c_str());
        return 1;
    }
    for (const fs::path& file : plan.planned) {
        std::error_code ec;
        // This looks at a link itself, so under Replace::Never even a link to nothing counts as
        // existing.
        const fs::file_status status = fs::symlink_status(file, ec);
        if (const char* kind = NotReplaceable(status)) {
            std::fprintf(stderr, "moltivan-dat: %s: is %s; extract replaces only files and links\n",
                         TextOfPath(file).c_str(), kind);
            return 1;
        }
        if (replace == Replace::Never && fs::exists(status)) {
            std::fprintf(stderr, "moltivan-dat: %s: already exists; give --force to replace it\n",
                         TextOfPath(file).c_str());
            return 1;
        }
    }
    // A fresh object repeats the planned names, now printing warnings and checking the folders
    // again with leave to make them. A failure from here on leaves the files already written.
    Extractor x = extractor();
    if (!x.Run()) {
        std::fprintf(stderr, "moltivan-dat: %s\n", x.error.c_str());
        return 1;
    }
    return 0;
}

} // namespace mv::dat
