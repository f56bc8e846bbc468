/*
 * Runs the full-screen viewer for one text entry, from clearing the screen to restoring it.
 * TextViewer loads the text into a TextViewerState and then loops: ShowPage draws if topLine
 * differs from shownTopLine, and the next key or click goes to HandleKey or HandlePointer. These
 * scroll by changing topLine alone, so the drawing happens on the following pass; a false result
 * ends the loop. Text lives in two layers, one bit plane each, and descriptionLayer (0 or 1) names
 * the visible one.
 */
#include "viewers/text_viewer.hpp"

#include "archive/archive.hpp"
#include "archive/font.hpp"
#include "archive/palette.hpp"
#include "archive/title_pictures.hpp"
#include "export/message_strip.hpp"
#include "export/text_export.hpp"
#include "input/pointer.hpp"
#include "layout.hpp"
#include "platform/keyboard.hpp"
#include "platform/timing.hpp"
#include "platform/vga.hpp"
#include "viewers/statistics.hpp"

#include <algorithm>

namespace mv {

namespace {

void SetEntry(Program& p, int index, Rgb c) {
    SetPaletteEntry(p.m, index, c.r, c.g, c.b);
}

void ClearRows(Program& p, int firstRow, int lastRow, int column, int count) {
    for (int row = firstRow; row <= lastRow; ++row)
        FillBytes(p.m, kBytesPerRow * row + column, 0, static_cast<size_t>(count));
}

// Sinks the visible layer into the red background, 16 steps of one retrace each.
void FadeVisibleLayerOut(Program& p) {
    // Layer 0 fades through entries 5 and 13, layer 1 through 6 and 14. A pixel lit in both layers
    // uses none of these, which is why callers clear the hidden layer first.
    const int layer = p.pane.descriptionLayer;
    for (int level = 3; level <= 63; level += 4) {
        SetEntry(p, 5 + layer, MixColours(p.palette[7], p.palette[4], level));
        SetEntry(p, 13 + layer, MixColours(p.palette[15], p.palette[12], level));
        WaitRetrace(p.m, 1);
    }
}

void DrawPage(Program& p, const TextViewerState& v) {
    // Layer 0 is written with mask 1, layer 1 with mask 2; the mask 2 - layer used elsewhere
    // selects the opposite one.
    SetPlaneMask(p.m, static_cast<uint8_t>(1 + p.pane.descriptionLayer));
    const size_t shown = std::min<size_t>(v.lineWidth, kMaxShownWidth);
    for (int r = 0; r < kTextRows; ++r) {
        // Empty rows below the text come up only when it has fewer than 25 lines; otherwise
        // lastTopLine keeps the page full.
        const std::string& line = v.lines[static_cast<size_t>(v.topLine + r)];
        DrawText(p, v.leftColumn, ListRowY(r), std::string_view(line).substr(0, shown));
    }
    SetPlaneMask(p.m, 15);
}

void ShowPage(Program& p, TextViewerState& v) {
    const int difference = v.topLine - v.shownTopLine;
    // A jump of more than one line is drawn into the hidden layer and cross-faded in. A single
    // line step is drawn straight into the visible layer, without the 16 retraces of a fade.
    if (difference > 1 || difference < -1) {
        int16_t& layer = p.pane.descriptionLayer;
        // Switched before drawing, so that DrawPage writes to the layer that is still hidden.
        layer = static_cast<int16_t>(1 - layer);
        HidePointer(p);
        DrawPage(p, v);
        ShowPointer(p);
        for (int level = 3; level <= 63; level += 4) {
            CrossFadeLayers(p, layer, level);
            WaitRetrace(p.m, 1);
        }
        // The palette table follows the visible layer, as the description pane keeps it.
        ExchangeLayerEntries(p.palette);
        v.shownTopLine = v.topLine;
    } else if (difference != 0) {
        HidePointer(p);
        DrawPage(p, v);
        ShowPointer(p);
        v.shownTopLine = v.topLine;
    }
}

void ScrollBy(TextViewerState& v, int lines) {
    // The lower limit of 1 on the upper bound keeps the clamp range valid. With 60 lines
    // lastTopLine is 36, so paging down from the top goes 1, 26, 36.
    v.topLine = static_cast<int16_t>(std::clamp<int>(v.topLine + lines, 1, std::max<int>(v.lastTopLine, 1)));
}

void Export(Program& p, int16_t entryIndex, const TextViewerState& v) {
    ExportTextLines(p, entryIndex, v.lineCount, v.lines);
}

// Acts on one key; false when the key closes the viewer.
bool HandleKey(Program& p, int16_t entryIndex, TextViewerState& v, const std::string& key) {
    // An empty key, as when only a button was pressed, matches no branch and keeps the viewer
    // open.
    if (key == "\x08" || key == "\x1B") return false;
    if (key == ExtendedKey(scan::Home)) {
        v.topLine = 1;
    } else if (key == ExtendedKey(scan::End)) {
        v.topLine = v.lastTopLine;
    } else if (key == ExtendedKey(scan::PageUp) || key == ExtendedKey(scan::Left)) {
        ScrollBy(v, -kTextRows);
    } else if (key == ExtendedKey(scan::PageDown) || key == ExtendedKey(scan::Right)) {
        ScrollBy(v, kTextRows);
    } else if (key == ExtendedKey(scan::Up)) {
        ScrollBy(v, -1);
    } else if (key == " " || key == ExtendedKey(scan::Down) || key == "\r") {
        ScrollBy(v, 1);
    } else if (key == ExtendedKey(scan::F2) || key == "s" || key == "S") {
        Export(p, entryIndex, v);
    } else if (key == ExtendedKey(scan::F3)) {
        SwitchTitlePicture(p, p.pane.descriptionLayer);
    } else if (key == ExtendedKey(scan::F4)) {
        TextStatistics(p, v);
    }
    return true;
}

// Acts on the pressed buttons at the pointer position; false when the click closes the viewer.
bool HandlePointer(Program& p, int16_t entryIndex, TextViewerState& v, int16_t buttons) {
    const int x = p.input.pointerX, y = p.input.pointerY;
    // The zones are tested before the right button: there, a right click scrolls a page or
    // exports, and it closes the viewer only elsewhere.
    if (kViewerScrollUpZone.Contains(x, y)) {
        if (buttons == 1) {
            ScrollBy(v, -1);
            // Makes the main loop pause briefly instead of waiting for the release, so a held
            // button keeps scrolling by lines. Page steps leave it 0 and need a new click.
            v.autoRepeat = 1;
        } else {
            ScrollBy(v, -kTextRows);
        }
    } else if (kViewerScrollDownZone.Contains(x, y)) {
        if (buttons == 1) {
            ScrollBy(v, 1);
            v.autoRepeat = 1;
        } else {
            ScrollBy(v, kTextRows);
        }
    } else if (kViewerExportZone.Contains(x, y)) {
        Export(p, entryIndex, v);
    } else if (buttons == 2 || kViewerCloseZone.Contains(x, y)) {
        return false;
    } else if (y < kViewerTitleBandEnd) {
        HidePointer(p);
        SwitchTitlePicture(p, p.pane.descriptionLayer);
        ShowPointer(p);
    }
    return true;
}

void CloseViewer(Program& p) {
    HidePointer(p);
    SetPlaneMask(p.m, static_cast<uint8_t>(2 - p.pane.descriptionLayer));
    ClearRows(p, kListTop, kListBottom, 1, kMaxShownWidth);
    EraseMessageStrip(p);
    ShowPointer(p);
    FadeVisibleLayerOut(p);
    HidePointer(p);
    // Mask 11 covers planes 0, 1 and 3 and leaves plane 2 as it is.
    SetPlaneMask(p.m, 11);
    ClearRows(p, 34, 445, 1, kMaxShownWidth);
    ClearMessageStrip(p);
    // Draws a vertical line two pixels wide, the top two bits of byte column 39, which the
    // clearing above has wiped.
    for (int row = 34; row <= 445; ++row) WriteByte(p.m, kBytesPerRow * row + 39, 0xC0);
}

} // namespace

std::string ViewerTitle(const ArchiveEntry& e) {
    // Skips 2 * level + 1 blanks and the marker, so level 1 drops 4 bytes. A shorter title gives
    // an empty string.
    const size_t skip = 2u * e.level + 2u;
    std::string title;
    for (size_t k = skip; k < e.title.size() && e.title[k] != 0; ++k) title += static_cast<char>(e.title[k]);
    return title;
}

void LoadTextBlock(Program& p, int32_t position, TextViewerState& v) {
    Archive& a = p.archive;
    // A negative stored count becomes 0, which leaves a viewer with 25 empty rows.
    v.lineCount = std::clamp<int16_t>(ReadI16At(a, position), 0, kMaxTextLines);
    v.lineWidth = ReadU8At(a, position + format::kTextLineWidthAt);
    v.lines.assign(static_cast<size_t>(v.lineCount) + kTextRows + 1, std::string());
    int32_t at = position + format::kTextLinesAt;
    for (int k = 1; k <= v.lineCount; ++k) {
        const uint8_t length = ReadU8At(a, at);
        SeekTo(a, at + 1);
        std::string line = ReadBytes(a, length);
        // Pads or cuts to the common width. The position below still advances by the stored length
        // plus its length byte, since the block keeps lines unpadded.
        line.resize(v.lineWidth, ' ');
        v.lines[static_cast<size_t>(k)] = std::move(line);
        at += length + 1;
    }
    v.topLine = 1;
    v.lastTopLine = static_cast<int16_t>(std::max(1, v.lineCount - (kTextRows - 1)));
    // Two away from topLine, so the first ShowPage counts as a jump and fades the page in.
    v.shownTopLine = 3;
    // Centres the text in 80 columns: width 40 starts at column 20, width 78 at column 1.
    v.leftColumn = v.lineWidth > kMaxShownWidth ? int16_t{1} : static_cast<int16_t>((80 - v.lineWidth) / 2);
}

void TextViewer(Program& p, int16_t entryIndex) {
    const ArchiveEntry& e = EntryOrFiller(p.archive, entryIndex);
    // Position 0 means the entry has no content; leaving here keeps the screen untouched.
    if (e.dataPosition == 0) return;
    TextViewerState v;
    SetPlaneMask(p.m, static_cast<uint8_t>(2 - p.pane.descriptionLayer));
    ClearRows(p, 34, 445, 1, kMaxShownWidth);
    EraseMessageStrip(p);
    FadeVisibleLayerOut(p);
    // Both layers are cleared only now, after the fade has made the old text invisible.
    SetPlaneMask(p.m, 3);
    ClearRows(p, 34, 445, 1, kMaxShownWidth);
    EraseMessageStrip(p);
    v.titleText = ViewerTitle(e);
    DrawCentredMessage(p, v.titleText);
    DrawLockPicture(p);
    ShowPointer(p);
    LoadTextBlock(p, e.dataPosition, v);

    for (;;) {
        ShowPage(p, v);
        if (v.autoRepeat != 0) {
            // Cleared on each pass, so repeating lasts only while HandlePointer sets it again.
            v.autoRepeat = 0;
            Pause(p.m, 0.1);
        } else {
            // Without this wait one click would act many times, and the click that opened the
            // viewer could act inside it.
            WaitPointerRelease(p);
        }
        std::string key;
        int16_t buttons = 0;
        do {
            key = ReadKey(p.m);
            buttons = ReadPointer(p);
        } while (key.empty() && buttons == 0);
        if (!HandleKey(p, entryIndex, v, key)) break;
        if (buttons != 0 && !HandlePointer(p, entryIndex, v, buttons)) break;
    }
    CloseViewer(p);
}

} // namespace mv
