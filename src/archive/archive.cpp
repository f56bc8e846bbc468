/*
 * Reads the archive by absolute position and turns its resource index and catalogue into records
 * in memory. OpenArchive has to come first: it resets the Archive and loads the index, in which
 * LoadCatalogue then looks up MOLTIVAN.INI. File access here goes through ReadRaw, which clips
 * each read to the file, so a damaged or shortened archive yields zeros or fewer bytes instead of
 * an error. ReadBytes and the At reads share a.position as their cursor. Positions taken from the
 * index and the catalogue pass through ReachablePosition before they are stored.
 */
#include "archive/archive.hpp"

#include "platform/console.hpp"
#include "platform/cp437.hpp"
#include "platform/program_end.hpp"
#include "platform/vga.hpp"
#include "program.hpp"

#include <algorithm>

namespace mv {

namespace {

using namespace format;

// Reads count bytes at position into buffer, which the caller has zeroed; the bytes past the end
// of the file (or before its start) stay zero.
size_t ReadRaw(Archive& a, int64_t position, uint8_t* buffer, size_t count) {
    if (!a.file.file || position < 0 || position >= a.file.size || count == 0) return 0;
    // The range check above keeps this difference positive. With a file of 100 bytes, position 96
    // and count 8, four bytes are read and the other four keep the caller's zeros.
    const size_t available = static_cast<size_t>(a.file.size - position);
    return ReadDataAt(a.file, position, buffer, std::min(count, available));
}

// Gathers the bytes in an unsigned value, so that no shift overflows a signed one. A width of 2 is
// not sign-extended here: FF FF gives 65535, and the cast in ReadI16At makes it -1.
int32_t LittleEndian(const uint8_t* bytes, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return static_cast<int32_t>(value);
}

// Past the end of the file every position reads the same zeros; keeping the farthest ones this
// far below the top of the range lets readers add the offsets within a block without overflow.
constexpr int32_t kFarthestPosition = INT32_MAX - (1 << 20);

int32_t StoredPosition(const Archive& a, const uint8_t* bytes) {
    return ReachablePosition(a, LittleEndian(bytes, 4));
}

const ArchiveEntry& BlankFiller() {
    static const ArchiveEntry filler = [] {
        ArchiveEntry e;
        e.title.fill(' ');
        return e;
    }();
    return filler;
}

// Searches the whole name field, bytes after a 0 included, and returns the first match. The
// pointer leads into a.index and holds only until the index is loaded again.
const ResourceRecord* FindRecord(const Archive& a, std::string_view name) {
    for (const ResourceRecord& r : a.index) {
        const std::string_view stored(reinterpret_cast<const char*>(r.name.data()), r.name.size());
        if (stored.find(name) != std::string_view::npos) return &r;
    }
    return nullptr;
}

} // namespace

// Leaves negative positions alone, and also high ones when the file itself is larger than the
// limit, since real data may lie there.
int32_t ReachablePosition(const Archive& a, int32_t position) {
    return position > kFarthestPosition && a.file.size <= kFarthestPosition ? kFarthestPosition : position;
}

void SeekTo(Archive& a, int32_t position) {
    a.position = position;
}

std::string ReadBytes(Archive& a, int count) {
    if (count <= 0) return {};
    std::string bytes;
    if (a.position >= 0 && a.position < a.file.size) {
        // Allocate only what the file can still deliver, whatever count asks for.
        bytes.resize(static_cast<size_t>(std::min<int64_t>(count, a.file.size - a.position)));
        const size_t got = ReadRaw(a, a.position, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
        bytes.resize(got);
    }
    // Advances by the full count even when fewer bytes came back, so later reads stay in step with
    // the layout. In a file of 100 bytes, asking for 20 at position 90 returns 10 and leaves the
    // position at 110.
    a.position += count;
    return bytes;
}

uint8_t ReadU8At(Archive& a, int32_t position) {
    uint8_t byte = 0;
    ReadRaw(a, position, &byte, 1);
    a.position = static_cast<int64_t>(position) + 1;
    return byte;
}

int16_t ReadI16At(Archive& a, int32_t position) {
    uint8_t bytes[2] = {};
    ReadRaw(a, position, bytes, 2);
    a.position = static_cast<int64_t>(position) + 2;
    return static_cast<int16_t>(LittleEndian(bytes, 2));
}

int32_t ReadI32At(Archive& a, int32_t position) {
    uint8_t bytes[4] = {};
    ReadRaw(a, position, bytes, 4);
    a.position = static_cast<int64_t>(position) + 4;
    return LittleEndian(bytes, 4);
}

bool OpenArchive(Program& p) {
    Archive& a = p.archive;
    // Drops the earlier index, directory and position before the open, so a failed open doesn't
    // leave them behind.
    a = Archive{};
    if (!OpenDataFile(p.m, "MOLTIVAN.DAT", a.file)) return false;
    LoadResourceIndex(a);
    return true;
}

void LoadResourceIndex(Archive& a) {
    // The count is one byte, so the index has at most 255 records. They start one record length
    // into the file: record i lies at kIndexRecordBytes * (i + 1).
    const int count = ReadU8At(a, kResourceCountAt);
    // One read for the whole index; records the file cuts short read as zeros.
    SeekTo(a, kIndexRecordBytes);
    std::string records = ReadBytes(a, kIndexRecordBytes * count);
    // Pads a short read to full length; without it the pointers in the loop below would run past
    // the buffer.
    records.resize(static_cast<size_t>(kIndexRecordBytes * count), '\0');
    a.index.assign(static_cast<size_t>(count), ResourceRecord{});
    for (int i = 0; i < count; ++i) {
        const auto* record = reinterpret_cast<const uint8_t*>(records.data()) + kIndexRecordBytes * i;
        std::copy_n(record, kResourceNameBytes, a.index[static_cast<size_t>(i)].name.begin());
        a.index[static_cast<size_t>(i)].position = StoredPosition(a, record + kResourcePositionAt);
    }
}

// A result of 0 can also be a position stored as 0, so callers can't tell that from a missing
// name.
int32_t FindResource(const Archive& a, std::string_view name) {
    const ResourceRecord* r = FindRecord(a, name);
    return r ? r->position : 0;
}

int32_t RequireResource(Program& p, std::string_view name) {
    if (const ResourceRecord* r = FindRecord(p.archive, name)) return r->position;
    // Reading from position 0 instead would draw the header as a font or a picture.
    SetTextMode(p.m);
    ConsolePrint(p.m, "Datendatei unvollständig: "_cp437 + std::string(name) + " fehlt!", LineEnd::Yes);
    EndProgram(ProgramEnd::Why::Error);
}

void LoadCatalogue(Program& p) {
    Archive& a = p.archive;
    const int32_t at = RequireResource(p, "MOLTIVAN.INI");
    const int64_t recordsAt = static_cast<int64_t>(at) + kCatalogueRecordsAt;
    // A count the file cannot back is cut to the records it holds, so a damaged count neither
    // allocates absurdly nor leaves the browser without entry 0.
    const int64_t held =
        recordsAt >= 0 && recordsAt < a.file.size ? (a.file.size - recordsAt) / kEntryBytes : 0;
    // The stored number is the index of the last entry, not the count. If it says 500 and the file
    // holds 10 records, last becomes 9 and count 10. A negative number, or a file with no whole
    // record, gives last 0 and so one entry.
    const int64_t last = std::clamp<int64_t>(ReadI16At(a, at), 0,
                                             std::max<int64_t>(0, std::min<int64_t>(held, kMostEntries) - 1));
    const int count = static_cast<int>(last) + 1;

    // Zeroed because the read may fall short; with no record in the file, entry 0 is built from
    // these zeros.
    std::vector<uint8_t> records(static_cast<size_t>(count) * kEntryBytes, 0);
    ReadRaw(a, recordsAt, records.data(), records.size());
    a.position = recordsAt + static_cast<int64_t>(records.size());

    a.lastEntryIndex = static_cast<int16_t>(last);
    a.directory.assign(static_cast<size_t>(count), ArchiveEntry{});
    for (int i = 0; i < count; ++i) {
        const uint8_t* record = records.data() + static_cast<size_t>(i) * kEntryBytes;
        ArchiveEntry& e = a.directory[static_cast<size_t>(i)];
        std::copy_n(record, kTitleBytes, e.title.begin());
        e.level = TitleLevel(e.title);
        e.descriptionPosition = StoredPosition(a, record + kDescriptionPositionAt);
        e.dataPosition = StoredPosition(a, record + kDataPositionAt);
        std::copy_n(record + kFileNameAt, kFileNameBytes, e.fileName.begin());
    }
    // Entry 0 exists because count is at least 1.
    a.directory[0].expanded = 1;
    // The fillers lie beyond lastEntryIndex, so directory.size() is larger than the number of real
    // entries.
    a.directory.insert(a.directory.end(), kFillerRows, BlankFiller());
}

uint8_t TitleLevel(std::string_view title) {
    const size_t marker = title.find(static_cast<char>(kTitleMarker));
    const size_t position = marker == std::string_view::npos ? 0 : marker + 1;
    // A marker at index 3 gives position 4 and level 1; one at index 1 gives level 0. With no
    // marker, or one at index 0, the result is -1, which the byte holds as 255.
    return static_cast<uint8_t>(static_cast<int>(position / 2) - 1);
}

uint8_t TitleLevel(const std::array<uint8_t, format::kTitleBytes>& title) {
    return TitleLevel(std::string_view(reinterpret_cast<const char*>(title.data()), title.size()));
}

std::string TitleText(std::string_view title) {
    const size_t marker = title.find(static_cast<char>(kTitleMarker));
    const std::string_view text = marker == std::string_view::npos ? title : title.substr(marker + 1);
    return std::string(text.substr(0, text.find('\0')));
}

std::string TitleText(const ArchiveEntry& e) {
    return TitleText(std::string_view(reinterpret_cast<const char*>(e.title.data()), e.title.size()));
}

std::string EntryFileName(const ArchiveEntry& e) {
    const auto end = std::find(e.fileName.begin(), e.fileName.end(), uint8_t{0});
    return std::string(e.fileName.begin(), end);
}

// The search is case-sensitive, so a name ending in ".txt" counts as Other.
ContentKind ContentOf(const ArchiveEntry& e) {
    const std::string_view field(reinterpret_cast<const char*>(e.fileName.data()), e.fileName.size());
    if (field.find(".TXT") != std::string_view::npos) return ContentKind::Text;
    if (field.find(".PCX") != std::string_view::npos) return ContentKind::Picture;
    return ContentKind::Other;
}

// The reference stays valid until the directory is next rebuilt; the blank filler is a static and
// outlives that.
const ArchiveEntry& EntryOrFiller(const Archive& a, int index) {
    if (index < 0 || static_cast<size_t>(index) >= a.directory.size()) return BlankFiller();
    return a.directory[static_cast<size_t>(index)];
}

} // namespace mv
