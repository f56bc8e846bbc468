/*
 * Draws and clears the one-row message area of the button band. The failure message reaches one
 * byte column past the area, so what lies under that column is saved before drawing and put back
 * when the area is erased. The saved bytes and the flag that says they are valid live in the
 * program's strip state.
 */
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

namespace {

constexpr int kBandColumn = kMessageStripColumn + kMessageStripBytes; // where the failure message ends

int32_t BandOffset(int row) {
    return kBytesPerRow * (kMessageRow + row) + kBandColumn;
}

// The band's column under the failure message, in the planes selected now.
void RestoreCoveredBand(Program& p) {
    // The mask is kept because each plane is written alone with its own bytes; the caller gets its
    // selection back.
    const uint8_t mask = p.m.vga.planeMask;
    for (int plane = 0; plane < 2; ++plane) {
        if ((mask & (1 << plane)) == 0) continue;
        SetPlaneMask(p.m, static_cast<uint8_t>(1 << plane));
        for (int row = 0; row < kMessageStripRows; ++row)
            WriteByte(p.m, BandOffset(row),
                      p.strip.coveredBand[static_cast<size_t>(plane)][static_cast<size_t>(row)]);
    }
    SetPlaneMask(p.m, mask);
    // Only when both planes are back has the message gone.
    if ((mask & 3) == 3) p.strip.failureShown = false;
}

} // namespace

void EraseMessageStrip(Program& p) {
    for (int row = kMessageRow; row < kMessageRow + kMessageStripRows; ++row)
        FillBytes(p.m, kBytesPerRow * row + kMessageStripColumn, 0, kMessageStripBytes);
    // The fill above stops at the strip's edge, so the column beyond it needs its own step.
    if (p.strip.failureShown) RestoreCoveredBand(p);
}

void DrawMessage(Program& p, int column, std::string_view text) {
    DrawText(p, column, kMessageRow, text);
}

void DrawCentredMessage(Program& p, std::string_view text) {
    // The 15 characters of the waiting message start at column 40 - 7 = 33.
    DrawMessage(p, kMessageCentreColumn - static_cast<int>(text.size()) / 2, text);
}

std::string SavedMessage(std::string_view what, std::string_view fileName) {
    return std::string(what) + " wurde als " + std::string(fileName) + " gespeichert...";
}

void ReportExportFailure(Program& p, Messages messages) {
    if (messages == Messages::Shown) {
        // A second failure in a row must not save again, or the copy would hold the message's own
        // pixels. Only planes 0 and 1 are saved, so the message should be drawn with no other
        // plane selected.
        if (!p.strip.failureShown)
            for (int plane = 0; plane < 2; ++plane)
                for (int row = 0; row < kMessageStripRows; ++row)
                    p.strip.coveredBand[static_cast<size_t>(plane)][static_cast<size_t>(row)] =
                        p.m.vga.planes[static_cast<size_t>(plane)][static_cast<size_t>(BandOffset(row))];
        DrawMessage(p, 17, kExportFailed);
        p.strip.failureShown = true;
    }
    Tone(p.m, kFailureTone_hz, kFailureTone_ticks);
}

} // namespace mv
