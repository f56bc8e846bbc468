#include "run/description_pane.hpp"

#include "archive/archive.hpp"
#include "archive/font.hpp"
#include "archive/palette.hpp"
#include "input/pointer.hpp"
#include "platform/keyboard.hpp"
#include "platform/timing.hpp"
#include "platform/vga.hpp"

namespace mv {

namespace {

constexpr int kPaneColumn = 40;
constexpr int kPaneBytes = format::kDescriptionWidth;
constexpr int kFirstRowY = 40;
constexpr int kLastRowY = 40 + 16 * 24;
constexpr int kPaneTop = 40, kPaneBottom = 439;

void DrawDescriptionBlock(Program& p, int32_t position, int layer) {
    Archive& a = p.archive;
    const int n = ReadU8At(a, position);
    const int ybase = 16 * (11 - n / 2) + 40;
    SeekTo(a, position + 1);
    SetPlaneMask(p.m, static_cast<uint8_t>(1 << layer));
    for (int i = 1; i <= n; ++i) {
        const std::string line = ReadBytes(a, kPaneBytes);
        const int y = ybase + 16 * i;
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

uint8_t MixComponent(uint8_t a, uint8_t b, int t) {
    const int n = t * (static_cast<int>(b) - static_cast<int>(a));
    // Nearest whole number of n / 63 for either sign; a half never occurs with the odd divisor.
    const int q = n >= 0 ? (2 * n + 63) / 126 : -((-2 * n + 63) / 126);
    return static_cast<uint8_t>(a + q);
}

Rgb MixColours(Rgb a, Rgb b, int t) {
    return {MixComponent(a.r, b.r, t), MixComponent(a.g, b.g, t), MixComponent(a.b, b.b, t)};
}

void UpdateDescription(Program& p, int16_t e) {
    const int32_t position = EntryOrFiller(p.archive, e).descriptionPosition;
    if (position == p.pane.shownDescription) {
        ShowPointer(p);
        return;
    }
    const int layer = 1 - p.pane.descriptionLayer;
    p.pane.descriptionLayer = static_cast<int16_t>(layer);
    if (position != 0) DrawDescriptionBlock(p, position, layer);
    SetPlaneMask(p.m, 15);
    ShowPointer(p);

    const PaletteTable& t = p.palette;
    for (int level = 3; level <= 63; level += 4) {
        if (KeyWaiting(p.m) || p.browser.autoRepeat == 1)
            level = 63;
        else
            WaitRetrace(p.m, 1);
        const Rgb in = MixColours(t[4], t[7], level), out = MixColours(t[7], t[4], level);
        const Rgb inOver = MixColours(t[12], t[15], level), outOver = MixColours(t[15], t[12], level);
        SetPaletteEntry(p.m, 5 + layer, in.r, in.g, in.b);
        SetPaletteEntry(p.m, 6 - layer, out.r, out.g, out.b);
        SetPaletteEntry(p.m, 13 + layer, inOver.r, inOver.g, inOver.b);
        SetPaletteEntry(p.m, 14 - layer, outOver.r, outOver.g, outOver.b);
    }

    HidePointer(p);
    EraseLayer(p, 1 - layer);
    SetPlaneMask(p.m, 15);
    ShowPointer(p);
    ExchangeLayerEntries(p.palette);
    p.pane.shownDescription = position;
}

} // namespace mv
