#pragma once
// The layout of MOLTIVAN.DAT: every offset, size and limit of its records and blocks, named once for
// the program, the archive tool and the tests.

#include <array>
#include <cstdint>
#include <string_view>

namespace mv::format {

// Header and resource index: the count at byte 15, then one 16-byte record per resource from byte 16.
constexpr int kResourceCountAt = 15;
constexpr int kIndexRecordBytes = 16;
constexpr int kResourceNameBytes = 12;
constexpr int kResourcePositionAt = 12; // within an index record
constexpr int kMostResources = 255;

// Catalogue ("MOLTIVAN.INI"): lastEntryIndex as an i16, then lastEntryIndex + 1 records of 57 bytes.
constexpr int kCatalogueRecordsAt = 2;
constexpr int kEntryBytes = 57;
constexpr int kTitleBytes = 37;
constexpr int kDescriptionPositionAt = 37;
constexpr int kDataPositionAt = 41;
constexpr int kFileNameAt = 45;
constexpr int kFileNameBytes = 12;
constexpr uint8_t kTitleMarker = 155;
// Blank rows after the last entry, so that the browser's list can always be filled.
constexpr int kFillerRows = 24;
// Keeps the last filler row's index, lastEntryIndex + 24, within a 16-bit number.
constexpr int kMostEntries = 32767 - kFillerRows + 1;

// DescriptionBlock: a u8 line count, then that many lines of 39 bytes; the pane shows 25.
constexpr int kDescriptionWidth = 39;
constexpr int kDescriptionShownLines = 25;

// TextBlock: an i16 line count, a u8 line width, then per line a u8 length and its bytes.
constexpr int kTextLineWidthAt = 2;
constexpr int kTextLinesAt = 3;
constexpr int kMostTextLineBytes = 255;
// What the viewer shows of a text: the lines it reads and the byte columns of its area.
constexpr int kViewerMostLines = 850;
constexpr int kViewerColumns = 78;

// PictureBlock: bytesPerLine u8, lineCount i16, 16 x (red, green, blue), run marker, coded rows.
constexpr int kPictureLineCountAt = 1;
constexpr int kPicturePaletteAt = 3;
constexpr int kRunMarkerAt = 51;
constexpr int kPictureHeaderBytes = 52;
constexpr int kMostBytesPerLine = 80;
constexpr int kMostLines = 480;
constexpr int kMostRun = 80;
// The coded rows are read in chunks; past this many consumed bytes (a token takes at most 3) the
// next chunk is appended to the unread tail.
constexpr int kPictureChunkBytes = 8000;
constexpr int kRefillAfter = kPictureChunkBytes - 4;

// Fixed-size resources.
constexpr int kFontBytes = 4096;
constexpr int kPointerShapeBytes = 64;
// The lock picture: 412 rows of 80 bytes for plane 3, stored in four interlaced passes of 103 rows.
constexpr int kLockTop = 34;
constexpr int kLockRows = 412;
constexpr int kLockRowsPerPass = 103;
constexpr int kLockRowBytes = 80;
constexpr int kLockBytes = kLockRows * kLockRowBytes;

// Screen row of stored lock row s.
constexpr int LockScreenRow(int storedRow) {
    return kLockTop + storedRow / kLockRowsPerPass + 4 * (storedRow % kLockRowsPerPass);
}

// Every resource the program reads through the index.
constexpr std::array<std::string_view, 9> kRequiredResources = {"SCHRIFT.FNT", "MAUS.CUR",    "TITEL0.PCX",
                                                                "TITEL1.PCX",  "BUTTONS.PCX", "SCHLOSS.PCX",
                                                                "RUNLOGO.PCX", "LOGOS.PCX",   "MOLTIVAN.INI"};

// Positions are i32; nothing past this byte of a file can be reached.
constexpr int64_t kMostArchiveBytes = 0x7FFFFFFF;

} // namespace mv::format
