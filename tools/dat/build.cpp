#include "dat/build.hpp"

#include "dat/archive_layout.hpp"
#include "dat/archive_sink.hpp"
#include "dat/archive_view.hpp"
#include "dat/bytes.hpp"
#include "dat/sources.hpp"
#include "platform/native_files.hpp"
#include "platform/signals.hpp"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace mv::dat {

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr std::string_view kHeaderText = "moltivan-dat\0\0\0";
constexpr std::array<std::string_view, 6> kResourceKinds = {"font", "pointer",   "picture",
                                                            "lock", "catalogue", "raw"};
constexpr std::array<std::string_view, 11> kEntryKeys = {"title", "rawTitle", "leadIn",    "description",
                                                         "file",  "text",     "lineWidth", "picture",
                                                         "raw",   "children", "comment"};

// Builds the document as the library does and keeps the parser's own description of an error.
struct JsonReader {
    nlohmann::detail::json_sax_dom_parser<Json> dom;
    std::string problem;
    explicit JsonReader(Json& out) : dom(out, false) {}
    bool null() { return dom.null(); }
    bool boolean(bool v) { return dom.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const std::string& s) { return dom.number_float(v, s); }
    bool string(std::string& v) { return dom.string(v); }
    bool binary(Json::binary_t& v) { return dom.binary(v); }
    bool start_object(size_t n) { return dom.start_object(n); }
    bool key(std::string& v) { return dom.key(v); }
    bool end_object() { return dom.end_object(); }
    bool start_array(size_t n) { return dom.start_array(n); }
    bool end_array() { return dom.end_array(); }
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& e) {
        problem = e.what();
        if (const size_t cut = problem.find("] "); cut != std::string::npos) problem.erase(0, cut + 2);
        return false;
    }
};

std::string ParseJson(const std::string& text, Json& out) {
    JsonReader reader(out);
    if (!Json::sax_parse(text, &reader) && reader.problem.empty()) reader.problem = "cannot be parsed";
    return reader.problem;
}

// An entry while it is read from the manifest, with its blocks.
struct CatalogueRecordBytes {
    std::string title;       // 37 bytes
    std::string description; // the whole DescriptionBlock, empty for none
    std::string data;        // the content block, empty for none
    std::string fileName;    // 12 bytes
};

// An entry once its blocks are in the archive.
struct PlacedRecord {
    std::string title, fileName;
    int64_t descriptionPosition = 0, dataPosition = 0;
};

// How many entries the outline has, so that their table can stand before their blocks; as deep as
// an entry may be nested, since a deeper one fails the build anyway.
size_t CountEntries(const Json& entry, int level) {
    size_t count = 1;
    if (2 * level + 3 <= kTitleBytes && entry.is_object() && entry.contains("children") &&
        entry["children"].is_array())
        for (const Json& child : entry["children"]) count += CountEntries(child, level + 1);
    return count;
}

struct Builder {
    const BuildRequest& request;
    std::string manifestDir;
    ArchiveSink& sink;
    std::string error;
    std::vector<PlacedRecord> records;
    std::vector<std::string> sources; // every file read, for the check against the output
    int64_t blockBytes = 0;           // bytes of the blocks read so far
    // Where each catalogue block went, by its size and hash; equal blocks are stored once.
    std::multimap<std::pair<size_t, size_t>, int64_t> stored;

    Builder(const BuildRequest& r, std::string folder, ArchiveSink& out)
        : request(r), manifestDir(std::move(folder)), sink(out) {}

    // What a source may still add before the archive would pass what 32-bit positions reach.
    int64_t Room() const { return std::max<int64_t>(0, kMostArchiveBytes - blockBytes); }

    bool Fail(std::string message) {
        if (error.empty()) error = request.manifest + ": " + std::move(message);
        return false;
    }

    bool FailFile(const std::string& path, const std::string& message, const std::string& where) {
        if (error.empty()) error = path + ": " + message + " (" + where + ")";
        return false;
    }

    // A source path as given in the manifest, found beside it or in an -I folder.
    bool Resolve(const Json& value, const std::string& where, std::string& path) {
        if (!value.is_string() || value.get_ref<const std::string&>().empty())
            return Fail(where + ": a file path (a non-empty string) is expected");
        const std::string& given = value.get_ref<const std::string&>();
        // A manifest from elsewhere must not take any file on the disk into an archive that is then
        // passed on: sources stay inside the manifest's folder and the -I folders the user names.
        const fs::path asGiven = PathFromText(given);
        if (asGiven.has_root_path() ||
            std::find(asGiven.begin(), asGiven.end(), fs::path("..")) != asGiven.end())
            return Fail(where + ": \"" + given +
                        "\" leaves the manifest's folder (an absolute path or \"..\"); name the file "
                        "from there or from a folder given with -I");
        std::error_code ec;
        std::vector<std::string> folders{manifestDir};
        folders.insert(folders.end(), request.includeDirs.begin(), request.includeDirs.end());
        for (const std::string& folder : folders) {
            const fs::path candidate = PathFromText(folder) / PathFromText(given);
            if (fs::exists(candidate, ec)) {
                path = TextOfPath(candidate);
                sources.push_back(path);
                return true;
            }
        }
        return Fail(where + ": file \"" + given + "\" not found beside the manifest" +
                    (request.includeDirs.empty() ? "" : " or in the -I folders"));
    }

    bool Text(const Json& value, const std::string& where, std::string& out) {
        if (!value.is_string()) return Fail(where + ": a string is expected");
        std::string problem;
        if (!ToCp437(value.get_ref<const std::string&>(), out, problem)) return Fail(where + ": " + problem);
        return true;
    }

    bool Resource(const Json& r, size_t i, std::string& data, bool& isCatalogue, std::string& name) {
        std::string where = "resources[" + std::to_string(i) + "]";
        if (!r.is_object()) return Fail(where + ": an object is expected");
        if (!r.contains("name")) return Fail(where + ": \"name\" is missing");
        if (!Text(r["name"], where + ".name", name)) return false;
        // The program finds its resources by name; a record without one is reached by no name.
        if (name.empty()) return Fail(where + ": the name is empty");
        if (name.size() > kResourceNameBytes)
            return Fail(where + ": name \"" + r["name"].get<std::string>() +
                        "\" has more than 12 characters");
        where += " (" + r["name"].get<std::string>() + ")";
        std::string kind;
        if (!KindOf(r, where, kind)) return false;
        isCatalogue = kind == "catalogue";
        if (isCatalogue) {
            if (r[kind] != true) return Fail(where + ": \"catalogue\" must be true");
            return true;
        }
        std::string path;
        if (!Resolve(r[kind], where, path)) return false;
        if (std::string problem = LoadResource(kind, path, data); !problem.empty())
            return FailFile(path, problem, where);
        return true;
    }

    // The one key besides the name and a comment, which says what the resource is.
    bool KindOf(const Json& r, const std::string& where, std::string& kind) {
        for (const auto& [key, value] : r.items()) {
            if (key == "name" || key == "comment") continue;
            if (std::find(kResourceKinds.begin(), kResourceKinds.end(), key) == kResourceKinds.end())
                return Fail(where + ": unknown key \"" + key + "\"");
            if (!kind.empty()) return Fail(where + ": both \"" + kind + "\" and \"" + key + "\" given");
            kind = key;
        }
        if (kind.empty())
            return Fail(where + ": one of font, pointer, picture, lock, catalogue, raw is needed");
        return true;
    }

    // The resource's bytes from its source file; what is wrong with the file, or nothing.
    std::string LoadResource(const std::string& kind, const std::string& path, std::string& data) {
        if (kind == "font") return LoadFont(path, data);
        if (kind == "pointer") return LoadPointer(path, data);
        if (kind == "lock") return LoadLock(path, data);
        if (kind == "raw") return ReadWholeFile(path, data, Room());
        Picture picture;
        std::string problem = LoadPicture(path, picture);
        if (problem.empty()) data = EncodePictureBlock(picture);
        return problem;
    }

    bool Description(const Json& value, const std::string& where, std::string& block) {
        std::vector<std::string> lines;
        if (value.is_string()) {
            const std::string& s = value.get_ref<const std::string&>();
            size_t start = 0;
            while (start < s.size()) {
                size_t end = s.find('\n', start);
                if (end == std::string::npos) end = s.size();
                std::string line = s.substr(start, end - start);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                lines.push_back(line);
                start = end + 1;
            }
        } else if (value.is_array()) {
            for (const Json& line : value) {
                if (!line.is_string()) return Fail(where + ": description lines must be strings");
                lines.push_back(line.get<std::string>());
            }
        } else {
            return Fail(where + ": description must be a string or a list of lines");
        }
        if (lines.size() > kDescriptionShownLines)
            return Fail(where + ": description has " + std::to_string(lines.size()) + " lines; at most 25");
        block.assign(1, static_cast<char>(lines.size()));
        for (size_t k = 0; k < lines.size(); ++k) {
            std::string line;
            if (!Text(Json(lines[k]), where + ": description line " + std::to_string(k + 1), line))
                return false;
            if (line.size() > kDescriptionWidth)
                return Fail(where + ": description line " + std::to_string(k + 1) + " has " +
                            std::to_string(line.size()) + " characters; at most 39");
            line.resize(kDescriptionWidth, ' ');
            block += line;
        }
        return true;
    }

    bool TextContent(const Json& entry, const std::string& where, std::string& block) {
        std::string path;
        if (!Resolve(entry["text"], where + ": text", path)) return false;
        std::vector<std::string> lines;
        if (std::string problem = LoadTextLines(path, lines); !problem.empty())
            return FailFile(path, problem, where);
        if (lines.size() > 32767) return FailFile(path, "has more than 32767 lines", where);
        size_t width = 0;
        for (const std::string& line : lines) width = std::max(width, line.size());
        if (entry.contains("lineWidth")) {
            const Json& w = entry["lineWidth"];
            if (!w.is_number_integer() || w.get<int64_t>() < 0 || w.get<int64_t>() > 255)
                return Fail(where + ": lineWidth must be a whole number from 0 to 255");
            width = w.get<size_t>();
        }
        block.clear();
        AppendI16(block, static_cast<int>(lines.size()));
        block += static_cast<char>(width);
        for (const std::string& line : lines) {
            block += static_cast<char>(line.size());
            block += line;
        }
        return true;
    }

    // The export name; only what can be exported must be a plain file name, other names are kept
    // as the archive had them.
    bool EntryFileName(const Json& entry, const std::string& where, CatalogueRecordBytes& record) {
        if (entry.contains("file") && !Text(entry["file"], where + ": file", record.fileName)) return false;
        const bool exported = IsTextName(record.fileName) || IsPictureName(record.fileName);
        if (record.fileName.size() > kFileNameBytes || (exported && !IsPlainFileName(record.fileName)))
            return Fail(where + ": file \"" + entry["file"].get<std::string>() +
                        "\" is not a plain file name of at most 12 characters");
        return true;
    }

    // The lead-in of 2 * level + 1 characters, the marker and the text, or a raw title as stored.
    bool EntryTitle(const Json& entry, int level, bool hasChildren, const std::string& where,
                    CatalogueRecordBytes& record) {
        if (entry.contains("rawTitle")) {
            if (!Text(entry["rawTitle"], where + ": rawTitle", record.title)) return false;
            if (record.title.size() > kTitleBytes)
                return Fail(where + ": rawTitle has " + std::to_string(record.title.size()) +
                            " characters; at most 37");
            return true;
        }
        if (!entry.contains("title")) return Fail(where + ": \"title\" is missing");
        const auto lead = static_cast<size_t>(2 * level + 1);
        std::string leadIn(lead - 1, ' ');
        leadIn += hasChildren                      ? kSymbolChildren
                  : IsTextName(record.fileName)    ? kSymbolText
                  : IsPictureName(record.fileName) ? kSymbolPicture
                                                   : ' ';
        if (entry.contains("leadIn")) {
            if (!Text(entry["leadIn"], where + ": leadIn", leadIn)) return false;
            if (leadIn.size() != lead)
                return Fail(where + ": leadIn must have " + std::to_string(lead) + " characters at level " +
                            std::to_string(level));
        }
        std::string title;
        if (!Text(entry["title"], where + ": title", title)) return false;
        const size_t room = kTitleBytes - (lead + 1) - 1;
        if (title.size() > room)
            return Fail(where + ": title \"" + entry["title"].get<std::string>() + "\" has " +
                        std::to_string(title.size()) + " characters; at most " + std::to_string(room) +
                        " at level " + std::to_string(level));
        record.title = leadIn + static_cast<char>(kTitleMarker) + title;
        return true;
    }

    // At most one of text, picture and raw, matching the kind that the file name tells.
    bool EntryContent(const Json& entry, const std::string& where, CatalogueRecordBytes& record) {
        int contents = 0;
        for (const char* key : {"text", "picture", "raw"}) contents += entry.contains(key) ? 1 : 0;
        if (contents > 1) return Fail(where + ": only one of text, picture and raw may be given");
        if (entry.contains("lineWidth") && !entry.contains("text"))
            return Fail(where + ": lineWidth without text");
        if (entry.contains("text")) {
            if (!IsTextName(record.fileName))
                return Fail(where + ": a text needs a file name containing \".TXT\"");
            return TextContent(entry, where, record.data);
        }
        std::string source;
        if (entry.contains("picture")) {
            if (!IsPictureName(record.fileName))
                return Fail(where + ": a picture needs a file name containing \".PCX\"");
            if (!Resolve(entry["picture"], where + ": picture", source)) return false;
            Picture picture;
            if (std::string problem = LoadPicture(source, picture); !problem.empty())
                return FailFile(source, problem, where);
            record.data = EncodePictureBlock(picture);
        } else if (entry.contains("raw")) {
            if (!Resolve(entry["raw"], where + ": raw", source)) return false;
            if (std::string problem = ReadWholeFile(source, record.data, Room()); !problem.empty())
                return FailFile(source, problem, where);
            if (record.data.empty())
                return FailFile(source, "is empty; leave out \"raw\" for no content", where);
        }
        blockBytes += static_cast<int64_t>(record.data.size());
        return true;
    }

    bool Entry(const Json& entry, int level, const std::string& path) {
        const std::string where = "catalogue entry " + path;
        if (!entry.is_object()) return Fail(where + ": an object is expected");
        for (const auto& [key, value] : entry.items())
            if (std::find(kEntryKeys.begin(), kEntryKeys.end(), key) == kEntryKeys.end())
                return Fail(where + ": unknown key \"" + key + "\"");
        if (2 * level + 3 > kTitleBytes) return Fail(where + ": nested too deeply for a 37-character title");
        const bool hasChildren =
            entry.contains("children") && entry["children"].is_array() && !entry["children"].empty();
        CatalogueRecordBytes record;
        if (!EntryFileName(entry, where, record) || !EntryTitle(entry, level, hasChildren, where, record))
            return false;
        record.title.resize(kTitleBytes, '\0');
        record.fileName.resize(kFileNameBytes, '\0');
        if (entry.contains("description") && !Description(entry["description"], where, record.description))
            return false;
        if (!EntryContent(entry, where, record)) return false;
        const int64_t descriptionPosition = Place(record.description);
        records.push_back(
            {std::move(record.title), std::move(record.fileName), descriptionPosition, Place(record.data)});
        if (records.size() > 32767) return Fail("the catalogue has more than 32767 entries");

        if (entry.contains("children")) {
            const Json& children = entry["children"];
            if (!children.is_array()) return Fail(where + ": children must be a list");
            for (size_t k = 0; k < children.size(); ++k)
                if (!Entry(children[k], level + 1, path + "." + std::to_string(k + 1))) return false;
        }
        return true;
    }

    // A catalogue block written at the end of the archive, or the position of an equal one there.
    int64_t Place(const std::string& block) {
        if (block.empty()) return 0;
        const std::pair key{block.size(), std::hash<std::string>{}(block)};
        for (auto [it, end] = stored.equal_range(key); it != end; ++it)
            if (SameBytesAt(sink, it->second, block)) return it->second;
        const int64_t position = sink.size;
        stored.emplace(key, position);
        Append(sink, block);
        return position;
    }

    // The catalogue table, which stands before the blocks its entries point to.
    std::string CatalogueTable() const {
        std::string table(kCatalogueRecordsAt + kEntryBytes * records.size(), '\0');
        PutI16(table, 0, static_cast<int>(records.size()) - 1);
        for (size_t i = 0; i < records.size(); ++i) {
            const size_t r = kCatalogueRecordsAt + kEntryBytes * i;
            table.replace(r, kTitleBytes, records[i].title);
            PutI32(table, r + kDescriptionPositionAt, records[i].descriptionPosition);
            PutI32(table, r + kDataPositionAt, records[i].dataPosition);
            table.replace(r + kFileNameAt, kFileNameBytes, records[i].fileName);
        }
        return table;
    }
};

// The output must not be one of the files the archive is made from, also not through a link. The
// library compares what identifies a file on each system (Windows' stat gives every file inode 0).
std::string OutputIsAnInput(const BuildRequest& request, const std::vector<std::string>& inputs) {
    std::error_code ec;
    if (!fs::exists(PathFromText(request.output), ec)) return {};
    for (const std::string& input : inputs)
        if (fs::equivalent(PathFromText(input), PathFromText(request.output), ec) && !ec)
            return request.output + ": is " +
                   (input == request.manifest ? std::string("the manifest") : "the source " + input) +
                   "; the archive would overwrite it";
    return {};
}

// The manifest read and checked at its top level: an object of known keys with a list of resources.
std::string ReadManifest(const std::string& path, Json& manifest) {
    std::string text;
    if (std::string problem = ReadWholeFile(path, text); !problem.empty()) return path + ": " + problem;
    if (std::string problem = ParseJson(text, manifest); !problem.empty())
        return path + ": not valid JSON: " + problem;
    if (!manifest.is_object()) return path + ": the manifest must be a JSON object";
    for (const auto& [key, value] : manifest.items())
        if (key != "resources" && key != "catalogue" && key != "comment")
            return path + ": unknown key \"" + key + "\"";
    if (!manifest.contains("resources") || !manifest["resources"].is_array())
        return path + ": \"resources\" (a list) is missing";
    const Json& resources = manifest["resources"];
    if (resources.size() > kMostResources)
        return path + ": " + std::to_string(resources.size()) + " resources; at most 255";
    return {};
}

// The resource index while the archive is written, and the resources that wait for the catalogue.
struct IndexPlan {
    std::string index;
    std::vector<std::pair<size_t, std::string>> afterCatalogue;
    std::vector<size_t> catalogueResources;
    std::string tooLarge; // the error when the archive passes 2 GiB
};

// Each resource made and named in the index; those before the catalogue written at once.
std::string WriteResources(Builder& b, const Json& resources, IndexPlan& plan) {
    for (size_t i = 0; i < resources.size(); ++i) {
        std::string bytes, name;
        bool isCatalogue = false;
        if (!b.Resource(resources[i], i, bytes, isCatalogue, name)) return b.error;
        b.blockBytes += static_cast<int64_t>(bytes.size());
        const size_t r = kIndexRecordBytes * (i + 1);
        plan.index.replace(r, name.size(), name);
        if (isCatalogue) {
            plan.catalogueResources.push_back(i);
        } else if (!plan.catalogueResources.empty()) {
            plan.afterCatalogue.emplace_back(i, std::move(bytes));
        } else {
            PutI32(plan.index, r + kResourcePositionAt, b.sink.size);
            Append(b.sink, bytes);
            if (b.sink.size > kMostArchiveBytes) return plan.tooLarge;
        }
    }
    return {};
}

// The catalogue's table, room for it first and filled in once its entries' blocks are written.
std::string WriteCatalogue(Builder& b, const Json& manifest, IndexPlan& plan) {
    const std::string& path = b.request.manifest;
    if (!manifest.contains("catalogue")) {
        if (plan.catalogueResources.empty()) return {};
        return path + ": a resource has \"catalogue\": true but there is no \"catalogue\"";
    }
    if (plan.catalogueResources.empty())
        return path + ": a catalogue is given but no resource has \"catalogue\": true";
    const int64_t cataloguePosition = b.sink.size;
    const size_t entries = CountEntries(manifest["catalogue"], 0);
    Append(b.sink, std::string(kCatalogueRecordsAt + kEntryBytes * entries, '\0'));
    if (!b.Entry(manifest["catalogue"], 0, "0")) return b.error;
    if (b.records.size() != entries) return path + ": the catalogue changed while it was read";
    if (b.sink.size > kMostArchiveBytes) return plan.tooLarge;
    WriteAt(b.sink, cataloguePosition, b.CatalogueTable());
    for (size_t i : plan.catalogueResources)
        PutI32(plan.index, kIndexRecordBytes * (i + 1) + kResourcePositionAt, cataloguePosition);
    return {};
}

// The archive into out, each block written once as it is made: the index first (filled in at the
// end), the resources before the catalogue, the catalogue's table and its entries' blocks, then the
// resources after it, which are the only blocks held until their place comes.
std::string BuildInto(const BuildRequest& request, ArchiveSink& out, std::vector<std::string>* sources) {
    Builder b{request, TextOfPath(PathFromText(request.manifest).parent_path()), out};
    struct HandBack {
        Builder& b;
        std::vector<std::string>* sources;
        ~HandBack() {
            if (sources) *sources = std::move(b.sources);
        }
    } handBack{b, sources};
    if (b.manifestDir.empty()) b.manifestDir = ".";
    Json manifest;
    if (std::string problem = ReadManifest(request.manifest, manifest); !problem.empty()) return problem;
    const Json& resources = manifest["resources"];

    IndexPlan plan;
    plan.tooLarge = request.manifest + ": the archive would pass 2 GiB";
    plan.index.assign(kIndexRecordBytes * (resources.size() + 1), '\0');
    plan.index.replace(0, kHeaderText.size(), kHeaderText);
    PutU8(plan.index, kResourceCountAt, static_cast<int>(resources.size()));
    Append(out, plan.index);
    if (std::string problem = WriteResources(b, resources, plan); !problem.empty()) return problem;
    if (std::string problem = WriteCatalogue(b, manifest, plan); !problem.empty()) return problem;
    for (auto& [i, bytes] : plan.afterCatalogue) {
        PutI32(plan.index, kIndexRecordBytes * (i + 1) + kResourcePositionAt, out.size);
        Append(out, bytes);
        bytes = std::string();
        if (out.size > kMostArchiveBytes) return plan.tooLarge;
    }
    WriteAt(out, 0, plan.index);
    return {};
}

} // namespace

std::string BuildArchive(const BuildRequest& request, std::string& archive,
                         std::vector<std::string>* sources) {
    archive.clear();
    ArchiveSink sink;
    sink.memory = &archive;
    return BuildInto(request, sink, sources);
}

std::string BuildArchiveFile(const BuildRequest& request) {
    if (std::string error = OutputIsAnInput(request, {request.manifest}); !error.empty()) return error;
    std::error_code ec;
    const fs::file_status status = fs::status(PathFromText(request.output), ec);
    std::vector<std::string> sources;
    if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status)) {
        // A device or pipe such as /dev/stdout cannot be written out of order: the archive is made
        // in memory and written into it whole.
        std::string archive;
        if (std::string error = BuildArchive(request, archive, &sources); !error.empty()) return error;
        if (std::string problem = WriteFileAtomically(request.output, archive); !problem.empty())
            return request.output + ": " + problem;
        return {};
    }
    // The file a link names gets the archive, as every whole-file write of the program does.
    std::string target = request.output;
    if (fs::is_regular_file(status))
        if (const fs::path resolved = fs::canonical(PathFromText(request.output), ec); !ec)
            target = TextOfPath(resolved);
    ArchiveSink sink;
    std::string temporary;
    int createError = 0;
    if (!fs::is_directory(status)) {
        sink.file = CreateTemporaryBeside(target, temporary);
        createError = errno;
    }
    sink.path = temporary;
    SetTemporaryFile(sink.file ? temporary.c_str() : nullptr);
    std::string error = BuildInto(request, sink, &sources);
    CloseReader(sink);
    if (error.empty() && fs::is_directory(status)) error = request.output + ": is a folder, not a file";
    if (error.empty() && !sink.file)
        error = request.output + ": cannot be created: " + std::strerror(createError);
    if (error.empty()) error = OutputIsAnInput(request, sources);
    if (error.empty() && sink.error != 0)
        error = request.output + ": cannot be written: " + std::strerror(sink.error);
    if (!error.empty()) {
        if (sink.file) {
            std::fclose(sink.file);
            std::remove(temporary.c_str());
        }
        SetTemporaryFile(nullptr);
        return error;
    }
    const int failure = CommitTemporary(sink.file, temporary, target, SyncToDisk::Yes);
    SetTemporaryFile(nullptr);
    if (failure != 0) return request.output + ": cannot be written: " + std::strerror(failure);
    return {};
}

} // namespace mv::dat
