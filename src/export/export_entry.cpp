#include "export/export_entry.hpp"

#include "archive/archive.hpp"
#include "export/message_strip.hpp"
#include "export/pcx_writer.hpp"
#include "export/text_export.hpp"
#include "platform/files.hpp"
#include "platform/timing.hpp"

#include <string_view>

namespace mv {

namespace {

void ExportPicture(Program& p, const ArchiveEntry& e, Messages messages) {
    if (messages == Messages::Shown) DrawMessage(p, 33, kPleaseWait);
    const uint8_t bytesPerLine = ReadU8At(p.archive, e.dataPosition);
    const int16_t lineCount = ReadI16At(p.archive, e.dataPosition + 1);
    const std::string name = EntryFileName(e);

    // A block that no viewer could show would make a file that no reader takes.
    OutputFile out;
    const bool opened = PcxExportable(bytesPerLine, lineCount) && CreateOutputFile(p.m, name, out);
    // The record is looked at right after the open; later failures show in what the writer returns.
    const bool openFailed = TakeFailureRecord(p.m) != 0 || !opened;
    if (openFailed || !PcxWriter(p, e.dataPosition, out) || !FinishOutputFile(p.m, out)) {
        DiscardOutputFile(out);
        ReportExportFailure(p, messages);
        return;
    }
    if (messages == Messages::Shown) DrawCentredMessage(p, SavedMessage("Das Bild", name));
    Tone(p.m, kSuccessTone_hz, kSuccessTone_ticks);
}

} // namespace

void ExportEntry(Program& p, int16_t entryIndex, Messages messages) {
    if (messages == Messages::Shown) ClearMessageStrip(p);
    BeginFailureRecord(p.m);
    const ArchiveEntry& e = EntryOrFiller(p.archive, entryIndex);
    if (e.dataPosition == 0) {
        DrawMessage(p, 17, kNothingToExport);
        return;
    }
    const ContentKind kind = ContentOf(e);
    if (kind == ContentKind::Text) {
        ExportTextFromArchive(p, entryIndex);
        return;
    }
    if (kind == ContentKind::Picture) ExportPicture(p, e, messages);
}

} // namespace mv
