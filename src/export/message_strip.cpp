#include "export/message_strip.hpp"

#include "archive/font.hpp"
#include "platform/timing.hpp"
#include "platform/vga.hpp"

#include <string>

namespace mv {

void ClearMessageStrip(Program& p) {
    SetPlaneMask(p.m, 3);
    EraseMessageStrip(p);
}

void EraseMessageStrip(Program& p) {
    for (int row = kMessageRow; row < kMessageRow + kMessageStripRows; ++row)
        FillBytes(p.m, kBytesPerRow * row + kMessageStripColumn, 0, kMessageStripBytes);
}

void DrawMessage(Program& p, int column, std::string_view text) {
    DrawText(p, column, kMessageRow, text);
}

void DrawCentredMessage(Program& p, std::string_view text) {
    DrawMessage(p, kMessageCentreColumn - static_cast<int>(text.size()) / 2, text);
}

std::string SavedMessage(std::string_view what, std::string_view fileName) {
    return std::string(what) + " wurde als " + std::string(fileName) + " gespeichert...";
}

void ReportExportFailure(Program& p, Messages messages) {
    if (messages == Messages::Shown) DrawMessage(p, 17, kExportFailed);
    Tone(p.m, kFailureTone_hz, kFailureTone_ticks);
}

} // namespace mv
