/*
 * Runs the interactive title list: it draws the screen, waits for a key or a mouse button, and
 * applies it to the selection, the scroll position or the chosen entry. The position in
 * BrowserState is the master copy, and MainBrowser derives currentEntry from it on every pass.
 * Handlers do not redraw the list themselves; they change topPosition or set drawnTop to -1, and
 * the next pass draws it. DrawBrowserFrame supplies the surroundings and is not called by the
 * loop.
 */
#include "run/browser.hpp"

#include "archive/archive.hpp"
#include "archive/font.hpp"
#include "archive/palette.hpp"
#include "archive/picture.hpp"
#include "archive/title_pictures.hpp"
#include "export/export_entry.hpp"
#include "input/pointer.hpp"
#include "layout.hpp"
#include "platform/keyboard.hpp"
#include "platform/timing.hpp"
#include "platform/vga.hpp"
#include "run/closing.hpp"
#include "run/description_pane.hpp"
#include "run/outline.hpp"
#include "viewers/dispatcher.hpp"
#include "viewers/text_viewer.hpp"

#include <algorithm>
#include <string>
#include <string_view>

namespace mv {

namespace {

constexpr int kRows = kListRows;
constexpr int kLastRow = kListLastRow;
constexpr uint16_t kDotted = 0xAAAA;
constexpr int16_t kHelpEntry = 2;

int16_t ToInt16(int v) {
    return static_cast<int16_t>(v);
}

// The view covers the whole fixed-size field, including the zero marker and whatever follows it,
// and is valid only as long as the entry.
std::string_view TitleBytes(const ArchiveEntry& e) {
    return {reinterpret_cast<const char*>(e.title.data()), e.title.size()};
}

// The dotted box around the selected title, drawn in colour 7 and erased in colour 4 with the same dots.
void DrawSelectionBox(Program& p, uint8_t colour) {
    const BrowserState& b = p.browser;
    const ArchiveEntry& e = EntryOrFiller(p.archive, b.currentEntry);
    const auto zero = std::find(e.title.begin(), e.title.end(), uint8_t{0});
    // A title that fills all 37 cells is boxed as if its end marker followed the last cell.
    const int end = static_cast<int>(zero - e.title.begin()) + 1;
    const int x1 = 16 * e.level + 21;
    const int y1 = 16 * b.selectedRow + 39;
    const int x2 = 8 * end + 1;
    SetPlaneMask(p.m, 15);
    DrawBox(p.m, x1, y1, x2, y1 + 16, colour, kDotted);
}

void WaitForInput(Program& p, std::string& key, int16_t& buttons) {
    key.clear();
    buttons = 0;
    // A one-step scroll sets autoRepeat for a single wait: a pause of 0.1 s replaces waiting for
    // the release, so a button held on the arrow scrolls again. The flag is cleared here and must
    // be set anew by each step.
    if (p.browser.autoRepeat == 1) {
        p.browser.autoRepeat = 0;
        Pause(p.m, 0.1);
    } else {
        WaitPointerRelease(p);
    }
    // Both sources are read in each turn, so a key and a button can be returned together.
    while (key.empty() && buttons == 0) {
        key = ReadKey(p.m);
        buttons = ReadPointer(p);
    }
}

void OpenOrToggle(Program& p, int16_t entry) {
    BrowserState& b = p.browser;
    if (HasChildren(p.archive, entry))
        ToggleNode(p, entry, b.selectedRow, b.topPosition, b.drawnTop);
    else
        EntryDispatcher(p, entry, b.topPosition, p.pane.shownDescription);
}

void HandleKey(Program& p, const std::string& key) {
    BrowserState& b = p.browser;
    if (key.empty()) return;
    if (key == "\x1B") ClosingSequence(p);
    const int last = LastVisiblePosition(p.archive);
    if (key.size() == 1) {
        switch (key[0]) {
        case 13:
        case ' ':
            OpenOrToggle(p, b.currentEntry);
            // No top position of 0 or more equals -1, so MainBrowser draws the list again even if
            // it did not scroll.
            b.drawnTop = -1;
            return;
        case 's':
        case 'S': ExportEntry(p, b.currentEntry, Messages::Shown); return;
        default: return;
        }
    }
    // What remains must be an extended key: a zero byte and then a scan code.
    if (key.size() != 2 || key[0] != '\0') return;
    switch (static_cast<uint8_t>(key[1])) {
    case scan::Up:
    case scan::Left:
        // The selection moves within the window first, and the list scrolls only once the top row
        // is selected.
        if (b.selectedRow > 0)
            --b.selectedRow;
        else if (b.topPosition > 0)
            --b.topPosition;
        break;
    case scan::Down:
    case scan::Right:
        // The scroll test needs the old row, so it comes before the row is advanced. On the bottom
        // row the list moves and the row stays. In a short list last is the limit: with last 3,
        // row 3 gives min(4, 3, kLastRow) and goes no further.
        if (b.selectedRow == kLastRow && b.topPosition + kLastRow < last) ++b.topPosition;
        b.selectedRow = ToInt16(std::min({b.selectedRow + 1, last, kLastRow}));
        break;
    case scan::PageUp:
        // The entry that was selected lands on the bottom row, unless the start of the list is
        // reached first, and the selection jumps to the top row.
        b.topPosition = ToInt16(std::max(0, b.topPosition + b.selectedRow - kLastRow));
        b.selectedRow = 0;
        break;
    case scan::PageDown:
        // The mirror image of PageUp: the selected entry becomes the top row, but the list stops
        // where its last position fills the bottom row. A list that fits the window does not
        // scroll.
        if (last > kLastRow)
            b.topPosition = ToInt16(std::min(b.topPosition + b.selectedRow, last - kLastRow));
        b.selectedRow = ToInt16(std::min(last, kLastRow));
        break;
    case scan::Home:
        b.selectedRow = 0;
        b.topPosition = 0;
        break;
    case scan::End:
        b.selectedRow = ToInt16(std::min(kLastRow, last));
        b.topPosition = ToInt16(std::max(0, last - kLastRow));
        break;
    case scan::F1:
        TextViewer(p, kHelpEntry);
        p.pane.shownDescription = 0;
        b.drawnTop = -1;
        break;
    case scan::F2: ExportEntry(p, b.currentEntry, Messages::Shown); break;
    case scan::F3: SwitchTitlePicture(p, p.pane.descriptionLayer); break;
    default: break;
    }
}

void HandleListClick(Program& p, int x, int y) {
    BrowserState& b = p.browser;
    // Kept to undo a click below the last entry, and to tell a click on the selected row from one
    // that only selects.
    const int16_t saved = b.selectedRow;
    b.selectedRow = ToInt16((y - kListTop) / kListRowHeight);
    const int16_t e = EntryAtPosition(p.archive, b.topPosition, b.selectedRow);
    if (e > p.archive.lastEntryIndex) {
        b.selectedRow = saved;
    } else {
        const int level = EntryOrFiller(p.archive, e).level;
        // At level 1, x from 23 to 32 toggles the node at once. From 37 on, a click opens the
        // entry only if its row was already selected, so the first click selects and the second
        // opens.
        if (x >= 16 * level + 7 && x <= 16 * level + 16)
            ToggleNode(p, e, b.selectedRow, b.topPosition, b.drawnTop);
        else if (x >= 16 * level + 21 && b.selectedRow == saved)
            OpenOrToggle(p, e);
    }
    b.drawnTop = -1;
}

void HandlePointer(Program& p, int16_t buttons) {
    BrowserState& b = p.browser;
    const int x = p.input.pointerX, y = p.input.pointerY;
    const int last = LastVisiblePosition(p.archive);
    if (kListZone.Contains(x, y)) {
        HandleListClick(p, x, y);
    } else if (kTitleZone.Contains(x, y)) {
        SwitchTitlePicture(p, p.pane.descriptionLayer);
    } else if (kScrollUpZone.Contains(x, y)) {
        if (b.topPosition > 0) {
            if (buttons == 1) {
                --b.topPosition;
                // The row moves against the list to keep the same entry selected: top 5 and row 3
                // become top 4 and row 4, both position 8. At the bottom edge the selection stays
                // on the last row instead.
                b.selectedRow = ToInt16(std::min(b.selectedRow + 1, kLastRow));
                b.autoRepeat = 1;
            } else {
                b.topPosition = ToInt16(std::max(0, b.topPosition - kRows + 1));
                // When no key was handled in the same pass, drawnTop still holds the top before
                // this scroll, so drawnTop + selectedRow is the old position. If the top goes from
                // 30 to 10, row 2 becomes 22, or kLastRow if that is smaller.
                b.selectedRow = ToInt16(std::min(b.drawnTop + b.selectedRow - b.topPosition, kLastRow));
            }
        }
    } else if (kScrollDownZone.Contains(x, y)) {
        if (last > b.topPosition + kLastRow) {
            if (buttons == 1) {
                ++b.topPosition;
                b.selectedRow = ToInt16(std::max(b.selectedRow - 1, 0));
                b.autoRepeat = 1;
            } else {
                b.topPosition = ToInt16(std::min(b.topPosition + kLastRow, last - kLastRow));
                // The same conversion in the other direction, where an entry scrolled off the top
                // leaves the selection on row 0.
                b.selectedRow = ToInt16(std::max(b.selectedRow - b.topPosition + b.drawnTop, 0));
            }
        }
    } else if (kExportZone.Contains(x, y)) {
        ExportEntry(p, b.currentEntry, Messages::Shown);
    } else if (kQuitZone.Contains(x, y)) {
        ClosingSequence(p);
    }
}

} // namespace

void DrawBrowserFrame(Program& p, bool withDivider) {
    Machine& m = p.m;
    FillBox(m, 0, 0, 639, 479, 7);
    // Painted inside the first box, so colour 7 remains as a border with wide bands above and
    // below for the two pictures.
    FillBox(m, 2, 34, 637, 445, 4);
    if (withDivider) DrawBox(m, 312, 34, 313, 445, 7);
    PcxDecoderAt(p, 0, 2, RequireResource(p, TitlePictureName(p.titlePictureNumber)), PictureColours::Load);
    PcxDecoderAt(p, 0, 448, RequireResource(p, "BUTTONS.PCX"), PictureColours::Keep);
}

void DrawTitleList(Program& p, int16_t topPosition) {
    // Limits drawing to planes 0 and 1, and has to be set on each call because DrawSelectionBox
    // selects all four.
    SetPlaneMask(p.m, 3);
    int e = EntryAtPosition(p.archive, topPosition, 0);
    for (int r = 0; r < kRows; ++r) {
        // EntryOrFiller supplies a title for every row, so rows past the end of the list are drawn
        // as well.
        DrawText(p, 1, ListRowY(r), TitleBytes(EntryOrFiller(p.archive, e)));
        e = VisibleStep(p.archive, e);
    }
}

void MainBrowser(Program& p) {
    BrowserState& b = p.browser;
    DrawTitleList(p, b.topPosition);
    ShowPointer(p);
    FadeIn(p);
    HidePointer(p);
    std::string key;
    int16_t buttons = 0;
    // The loop has no exit of its own; leaving goes through ClosingSequence in the handlers.
    for (;;) {
        if (b.drawnTop != b.topPosition) {
            DrawTitleList(p, b.topPosition);
            b.drawnTop = b.topPosition;
        }
        b.currentEntry = EntryAtPosition(p.archive, b.topPosition, b.selectedRow);
        DrawSelectionBox(p, 7);
        UpdateDescription(p, b.currentEntry);
        WaitForInput(p, key, buttons);
        HidePointer(p);
        // The box must be erased before the handlers run, since it is computed from the
        // currentEntry and selectedRow it was drawn with.
        DrawSelectionBox(p, 4);
        HandleKey(p, key);
        if (buttons != 0) HandlePointer(p, buttons);
    }
}

} // namespace mv
