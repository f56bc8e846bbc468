/*
 * Swaps the description beside the title list by a cross-fade between two layers, each a bit plane
 * of its own. UpdateDescription draws the new text into the layer not in view, fades over to it,
 * then erases the old one. p.pane keeps the current layer and the position shown, so the next call
 * knows which plane is free.
 */
#include "run/description_pane.hpp"

#include "archive/archive.hpp"
#include "archive/font.hpp"
#include "archive/palette.hpp"
#include "input/pointer.hpp"
#include "layout.hpp"
#include "platform/keyboard.hpp"
#include "platform/timing.hpp"
#include "platform/vga.hpp"

namespace mv {

namespace {

constexpr int kPaneColumn = 40;
constexpr int kPaneBytes = format::kDescriptionWidth;
constexpr int kFirstRowY = kListTop;
constexpr int kLastRowY = ListRowY(kListLastRow);
constexpr int kPaneTop = kListTop, kPaneBottom = kListBottom;

void DrawDescriptionBlock(Program& p, int32_t position, int layer) {
    Archive& a = p.archive;
    const int n = ReadU8At(a, position);
    // For n = 5 the base is ListRowY(9), and the lines stand one to five row heights below it.
    const int ybase = ListRowY(11 - n / 2);
    SeekTo(a, position + 1);
    SetPlaneMask(p.m, static_cast<uint8_t>(1 << layer));
    for (int i = 1; i <= n; ++i) {
        // Read even when the line is not drawn, since each read moves on to the next line.
        const std::string line = ReadBytes(a, kPaneBytes);
        const int y = ybase + kListRowHeight * i;
        // A block longer than the pane keeps to the 25 list rows instead of running into the title band.
        if (y >= kFirstRowY && y <= kLastRowY) DrawText(p, kPaneColumn, y, line);
    }
}

void EraseLayer(Program& p, int layer) {
    SetPlaneMask(p.m, static_cast<uint8_t>(1 << layer));
    for (int y = kPaneTop; y <= kPaneBottom; ++y)
        FillBytes(p.m, kBytesPerRow * y + kPaneColumn, 0, kPaneBytes);
}

} // namespace

void UpdateDescription(Program& p, int16_t e) {
    const int32_t position = EntryOrFiller(p.archive, e).descriptionPosition;
    if (position == p.pane.shownDescription) {
        ShowPointer(p);
        return;
    }
    const int layer = 1 - p.pane.descriptionLayer;
    p.pane.descriptionLayer = static_cast<int16_t>(layer);
    // Position 0 means no description: the new layer stays blank and the old text just fades away.
    if (position != 0) DrawDescriptionBlock(p, position, layer);
    SetPlaneMask(p.m, 15);
    ShowPointer(p);

    for (int level = 3; level <= 63; level += 4) {
        // A waiting key or auto-repeat jumps to 63, the last of 16 levels, so a shortened fade
        // still ends complete.
        if (KeyWaiting(p.m) || p.browser.autoRepeat == 1)
            level = 63;
        else
            WaitRetrace(p.m, 1);
        CrossFadeLayers(p, layer, level);
    }

    HidePointer(p);
    EraseLayer(p, 1 - layer);
    SetPlaneMask(p.m, 15);
    ShowPointer(p);
    ExchangeLayerEntries(p.palette);
    p.pane.shownDescription = position;
}

} // namespace mv
