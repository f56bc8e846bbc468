/*
 * Writes a text entry to a file with CR LF line ends, either straight from the archive's line
 * records or from lines already in memory. Both ways draw the success message first, open the
 * file, gather lines in a string written out in pieces, and close with a tone. A failure draws its
 * own message over the first one.
 */
#include "export/text_export.hpp"

#include "archive/archive.hpp"
#include "export/message_strip.hpp"
#include "platform/files.hpp"
#include "platform/timing.hpp"

#include <string_view>

namespace mv {

namespace {

constexpr size_t kFlushAt = 8192;
constexpr std::string_view kLineEnd = "\r\n";

bool OpenTextFile(Program& p, const std::string& name, OutputFile& out) {
    const bool opened = CreateOutputFile(p.m, name, out);
    // The record is taken first so that the call also happens when the open failed; with the
    // operands swapped it would be skipped.
    return TakeFailureRecord(p.m) == 0 && opened;
}

void FlushWhenFull(Program& p, OutputFile& out, std::string& pending) {
    if (pending.size() < kFlushAt) return;
    WriteOutput(p.m, out, pending);
    pending.clear();
}

// Closes the file and tells how it went with the tones; the success message is already shown.
void FinishText(Program& p, OutputFile& out, std::string& pending) {
    // What is left here is less than one full piece, since the loops flush after each line.
    WriteOutput(p.m, out, pending);
    if (FinishOutputFile(p.m, out))
        Tone(p.m, kSuccessTone_hz, kSuccessTone_ticks);
    else
        ReportExportFailure(p, Messages::Shown);
}

} // namespace

// Expects a cleared message strip and a failure record already begun, as ExportEntry leaves them;
// ExportTextLines does both itself.
void ExportTextFromArchive(Program& p, int16_t entryIndex) {
    Archive& a = p.archive;
    const ArchiveEntry& e = EntryOrFiller(a, entryIndex);
    const std::string name = EntryFileName(e);
    DrawCentredMessage(p, SavedMessage("Der Text", name));
    const int16_t lineCount = ReadI16At(a, e.dataPosition);
    // Kept in 64 bits so that adding to a position near the 32-bit limit cannot overflow before
    // the test against the file size.
    int64_t position = int64_t{e.dataPosition} + format::kTextLinesAt;

    OutputFile out;
    if (!OpenTextFile(p, name, out)) {
        ReportExportFailure(p, Messages::Shown);
        return;
    }
    std::string pending;
    // A count larger than the archive holds ends with the last line record that is there whole.
    for (int line = 1; line <= lineCount && position < a.file.size; ++line) {
        const uint8_t length = ReadU8At(a, static_cast<int32_t>(position));
        SeekTo(a, static_cast<int32_t>(position + 1));
        const std::string text = ReadBytes(a, length);
        // A line cut off by the end of the file is dropped whole, while the lines before it are
        // kept.
        if (text.size() < length) break;
        pending += text;
        pending += kLineEnd;
        // A record is its length byte plus the text, so a line of 5 bytes moves on by 6, and an
        // empty one by 1.
        position += length + 1;
        FlushWhenFull(p, out, pending);
    }
    FinishText(p, out, pending);
}

void ExportTextLines(Program& p, int16_t entryIndex, int16_t lineCount,
                     const std::vector<std::string>& lines) {
    ClearMessageStrip(p);
    const std::string name = EntryFileName(EntryOrFiller(p.archive, entryIndex));
    DrawCentredMessage(p, SavedMessage("Der Text", name));
    BeginFailureRecord(p.m);

    OutputFile out;
    if (!OpenTextFile(p, name, out)) {
        ReportExportFailure(p, Messages::Shown);
        return;
    }
    std::string pending;
    // Lines count from 1 and element 0 is not written; the vector's size limits a larger
    // lineCount.
    for (int i = 1; i <= lineCount && i < static_cast<int>(lines.size()); ++i) {
        std::string_view line = lines[static_cast<size_t>(i)];
        // Trailing blanks are cut: for "ab  " the last other character is at 1, so 2 characters
        // stay. A line of blanks alone finds none and becomes an empty line.
        const size_t kept = line.find_last_not_of(' ');
        line = kept == std::string_view::npos ? std::string_view() : line.substr(0, kept + 1);
        pending += line;
        pending += kLineEnd;
        FlushWhenFull(p, out, pending);
    }
    FinishText(p, out, pending);
}

} // namespace mv
