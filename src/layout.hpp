#pragma once
// Where things stand on the 640 x 480 screen of the browser and the viewer: the rows of the list,
// the message strip in the button band and the pointer zones of both.

namespace mv {

// The browser's list, the description pane and the text viewer's page: 25 text rows of 16 pixel
// rows from pixel row 40 to 439.
constexpr int kListTop = 40;
constexpr int kListRowHeight = 16;
constexpr int kListRows = 25;
constexpr int kListLastRow = kListRows - 1;
constexpr int kListBottom = kListTop + kListRowHeight * kListRows - 1;
constexpr int ListRowY(int row) {
    return kListTop + kListRowHeight * row;
}

// The message strip: 16 pixel rows from row 456, byte columns 10 to 69.
constexpr int kMessageRow = 456;
constexpr int kMessageStripRows = 16;
constexpr int kMessageStripColumn = 10;
constexpr int kMessageStripBytes = 60;
// Centred texts in the strip start at byte column 40 - (length \ 2).
constexpr int kMessageCentreColumn = 40;

// A pointer zone, both corners inside.
struct Zone {
    int x1, y1, x2, y2;
    constexpr bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// The browser's zones.
constexpr Zone kListZone{0, kListTop, 306, kListBottom};
constexpr Zone kTitleZone{0, 0, 639, 31};
constexpr Zone kScrollUpZone{2, 448, 30, 477};
constexpr Zone kScrollDownZone{33, 448, 61, 477};
constexpr Zone kExportZone{577, 448, 606, 477};
constexpr Zone kQuitZone{608, 448, 637, 477};

// The text viewer's buttons over the same band: its scroll buttons reach one pixel further right
// than the browser's.
constexpr Zone kViewerScrollUpZone{2, 448, 31, 477};
constexpr Zone kViewerScrollDownZone{33, 448, 62, 477};
constexpr Zone kViewerExportZone{577, 448, 606, 477};
constexpr Zone kViewerCloseZone{608, 448, 637, 477};
// Above this row a click in the viewer switches the title picture.
constexpr int kViewerTitleBandEnd = 32;

} // namespace mv
