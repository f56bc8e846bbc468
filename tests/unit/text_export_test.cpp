// Exporting texts from the browser (lines as stored) and from the viewer (its lines without trailing blanks).

#include "archive/font.hpp"
#include "export/export_entry.hpp"
#include "export/text_export.hpp"
#include "platform/cp437.hpp"
#include "platform/vga.hpp"
#include "support/archive_builder.hpp"
#include "support/file_limits.hpp"
#include "support/rig.hpp"
#include "unit/export_support.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>

using namespace mv::cp437_literals;

namespace {

using mvtest::Rig;
using mvtest::TestEntry;

using mvtest::Item;
using mvtest::kFailed;
using mvtest::SameBytes;

// Returns bare names in a set, so the order of the directory does not matter and leftover files
// show up in a comparison.
std::set<std::string> FilesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// The viewer's line list: [0] unused, each line padded with blanks to the width.
std::vector<std::string> ViewerLines(size_t width, const std::vector<std::string>& stored) {
    // The unused first slot makes the number of lines size() - 1, which is what FromViewer passes
    // on.
    std::vector<std::string> lines{""};
    for (std::string l : stored) {
        l.resize(width, ' ');
        lines.push_back(l);
    }
    return lines;
}

// Collects pixel rows 456 to 471, the strip where messages appear, from all four planes: 4 * 16 *
// 80 = 5120 bytes.
std::string Strip(const mv::Machine& m) {
    std::string s;
    for (int plane = 0; plane < 4; ++plane)
        s.append(reinterpret_cast<const char*>(m.vga.planes[plane].data()) + 456 * 80, 16 * 80);
    return s;
}

// The exports run in rig, while reference only draws the message expected from them. Both load the
// same archive and start with the same strip, so the two strips can be compared byte for byte.
struct TextExportTest : ::testing::Test {
    Rig rig;
    Rig reference;

    void Load(const std::vector<TestEntry>& entries) {
        mvtest::ArchiveBuilder b = mvtest::StandardArchive();
        b.entries = entries;
        const std::string bytes = b.Build();
        rig.Load(bytes);
        reference.Load(bytes);
        for (Rig* r : {&rig, &reference}) {
            // All four planes of the strip are set to ones first, so a comparison also shows which
            // bytes and planes a message clears and which it leaves alone.
            mv::SetPlaneMask(r->m, 15);
            for (int row = 456; row < 472; ++row) mv::FillBytes(r->m, 80 * row, 0xFF, 80);
        }
    }
    void FromBrowser(int index) {
        int16_t entry = static_cast<int16_t>(index);
        rig.Run([&] { mv::ExportEntry(rig.p, entry, mv::Messages::Shown); });
    }
    void FromViewer(int index, const std::vector<std::string>& lines) {
        int16_t entry = static_cast<int16_t>(index);
        rig.Run([&] { mv::ExportTextLines(rig.p, entry, static_cast<int16_t>(lines.size() - 1), lines); });
    }
    // Builds the expected strip: in planes 0 and 1 bytes 10 to 69 of each row are cleared and the
    // text is drawn, while the edges and the other two planes keep their ones. Clearing first lets
    // one test call this several times.
    std::string StripWith(int column, const std::string& text) {
        mv::SetPlaneMask(reference.m, 3);
        for (int row = 456; row < 472; ++row) mv::FillBytes(reference.m, 80 * row + 10, 0, 60);
        mv::DrawText(reference.p, column, 456, text);
        return Strip(reference.m);
    }
    mvtest::ToneList Tones() const { return mvtest::TonesOf(rig.host); }
};

using mvtest::kFailureTone;
using mvtest::kSuccessTone;

TEST_F(TextExportTest, BrowserKeepsStoredLinesViewerDropsTrailingBlanks) {
    const std::vector<std::string> stored{"A", "", "B  "};
    Load({Item(0, "Text", "TEXT.TXT", mvtest::TextBlockBytes(3, stored))});
    FromBrowser(0);
    EXPECT_EQ(rig.ReadFile("TEXT.TXT"), std::string("A\r\n\r\nB  \r\n"));
    const std::string message = "Der Text wurde als TEXT.TXT gespeichert...";
    // The message is centred on 80 columns: its 42 characters start at column 40 - 21 = 19.
    EXPECT_TRUE(SameBytes(Strip(rig.m), StripWith(40 - static_cast<int>(message.size()) / 2, message)));
    EXPECT_EQ(Tones(), kSuccessTone);
    EXPECT_EQ(rig.m.vga.planeMask, 3);

    // Tones add up over the exports of a test, so they are emptied before the second one is
    // checked.
    rig.host.tones.clear();
    FromViewer(0, ViewerLines(3, stored));
    EXPECT_EQ(rig.ReadFile("TEXT.TXT"), std::string("A\r\n\r\nB\r\n"));
    EXPECT_TRUE(SameBytes(Strip(rig.m), StripWith(40 - static_cast<int>(message.size()) / 2, message)));
    EXPECT_EQ(Tones(), kSuccessTone);
}

TEST_F(TextExportTest, NoLinesGiveAnEmptyFile) {
    Load({Item(0, "Leer", "LEER.TXT", mvtest::TextBlockBytes(40, {}))});
    FromBrowser(0);
    EXPECT_TRUE(std::filesystem::exists(rig.dir + "/LEER.TXT"));
    EXPECT_EQ(rig.ReadFile("LEER.TXT"), "");
    EXPECT_EQ(Tones(), kSuccessTone);
    // Without this the file of the first export would satisfy the checks made after the second.
    std::filesystem::remove(rig.dir + "/LEER.TXT");
    // The list holds just the unused slot, which makes a count of 0 lines.
    FromViewer(0, {""});
    EXPECT_TRUE(std::filesystem::exists(rig.dir + "/LEER.TXT"));
    EXPECT_EQ(rig.ReadFile("LEER.TXT"), "");
    EXPECT_EQ(Tones(), (std::vector<std::pair<int, int>>{{900, 1}, {900, 1}}));
}

TEST_F(TextExportTest, CodePageBytesUnchanged) {
    const std::vector<std::string> stored{mv::Utf8ToCp437("Mädchen"), mv::Utf8ToCp437("Straße Über")};
    Load({Item(0, "Umlaute", "UMLAUTE.TXT", mvtest::TextBlockBytes(12, stored))});
    FromBrowser(0);
    const std::string file = rig.ReadFile("UMLAUTE.TXT");
    EXPECT_EQ(file, std::string("Mädchen\r\nStraße Über\r\n"_cp437));
    // In code page 437 ä is the single byte 132. The first line takes 7 characters and 2 for its
    // end, so ß, byte 225, is at 9 + 4 = 13.
    EXPECT_EQ(static_cast<uint8_t>(file[1]), 132);
    EXPECT_EQ(static_cast<uint8_t>(file[13]), 225);
    FromViewer(0, ViewerLines(12, stored));
    EXPECT_EQ(rig.ReadFile("UMLAUTE.TXT"), file);
}

TEST_F(TextExportTest, ASecondExportReplacesALongerFile) {
    Load({Item(0, "Lang", "LANG.TXT",
               mvtest::TextBlockBytes(30, std::vector<std::string>(40, "eine lange Zeile"))),
          Item(0, "Kurz", "LANG.TXT", mvtest::TextBlockBytes(30, {"kurz   "}))});
    FromBrowser(0);
    // Each line has 16 characters and a two-byte line end, 18 in all.
    EXPECT_EQ(rig.ReadFile("LANG.TXT").size(), 40u * 18u);
    FromBrowser(1);
    EXPECT_EQ(rig.ReadFile("LANG.TXT"), "kurz   \r\n");
    // Brings the long file back, so that the export from the viewer has to replace a longer one
    // too.
    FromBrowser(0);
    FromViewer(1, ViewerLines(30, {"kurz"}));
    EXPECT_EQ(rig.ReadFile("LANG.TXT"), "kurz\r\n");
    EXPECT_EQ(FilesIn(rig.dir), (std::set<std::string>{"MOLTIVAN.DAT", "LANG.TXT"}));
}

TEST_F(TextExportTest, ACountBeyondTheArchiveStopsAtItsEnd) {
    // The last entry's block ends the archive; its count claims 1000 lines where three are stored.
    std::string block = mvtest::TextBlockBytes(10, {"eins", "zwei", "drei"});
    // The count is stored low byte first: 1000 is 0x03E8, so the bytes are E8 and 03.
    block[0] = static_cast<char>(1000 & 0xFF);
    block[1] = static_cast<char>(1000 >> 8);
    // A fourth line begins here but the archive ends within it; the expected file leaves it out
    // entirely.
    block += "\x05"
             "vi";
    Load({Item(0, "Zuviel", "ZUVIEL.TXT", block)});
    FromBrowser(0);
    EXPECT_EQ(rig.ReadFile("ZUVIEL.TXT"), "eins\r\nzwei\r\ndrei\r\n");
    EXPECT_EQ(Tones(), kSuccessTone);
}

// Tries a read-only target and a name that leads out of the directory, each from the browser and
// from the viewer. The strip must show the failure text alone, with no rest of a success message
// around it.
TEST_F(TextExportTest, FailuresCoverTheSuccessMessage) {
    const auto block = mvtest::TextBlockBytes(10, {"Inhalt"});
    Load({Item(0, "Text", "TEXT.TXT", block), Item(0, "Pfad", "../TEXT.TXT", block)});
    std::ofstream(rig.dir + "/TEXT.TXT") << "bleibt";
    chmod((rig.dir + "/TEXT.TXT").c_str(), 0444);
    FromBrowser(0);
    EXPECT_TRUE(SameBytes(Strip(rig.m), StripWith(17, kFailed)));
    FromViewer(0, ViewerLines(10, {"Inhalt"}));
    EXPECT_TRUE(SameBytes(Strip(rig.m), StripWith(17, kFailed)));
    EXPECT_EQ(rig.ReadFile("TEXT.TXT"), "bleibt");
    FromBrowser(1);
    FromViewer(1, ViewerLines(10, {"Inhalt"}));
    EXPECT_FALSE(std::filesystem::exists(rig.dir + "/../TEXT.TXT"));
    // Four attempts were made, and each one sounds the failure tone once.
    EXPECT_EQ(Tones(), (std::vector<std::pair<int, int>>(4, {80, 3})));
    EXPECT_EQ(FilesIn(rig.dir), (std::set<std::string>{"MOLTIVAN.DAT", "TEXT.TXT"}));
}

TEST_F(TextExportTest, ReadOnlyDirectory) {
    if (!mvtest::kPermissionBits) GTEST_SKIP() << "no permission bits here";
    Load({Item(0, "Text", "TEXT.TXT", mvtest::TextBlockBytes(10, {"Inhalt"}))});
    chmod(rig.dir.c_str(), 0555);
    FromBrowser(0);
    FromViewer(0, ViewerLines(10, {"Inhalt"}));
    // The write permission is given back before the checks, so that the directory can be cleared
    // away again.
    chmod(rig.dir.c_str(), 0755);
    EXPECT_TRUE(SameBytes(Strip(rig.m), StripWith(17, kFailed)));
    EXPECT_EQ(Tones(), (std::vector<std::pair<int, int>>(2, {80, 3})));
    EXPECT_EQ(FilesIn(rig.dir), std::set<std::string>{"MOLTIVAN.DAT"});
}

TEST_F(TextExportTest, WriteFailureLeavesTheOldFile) {
    if (!mvtest::FileSizeLimit::kAvailable) GTEST_SKIP() << "no limit on the size of a process's files here";
    // The export needs 400 * 72 = 28800 bytes, well above the limit of 10000, so writing starts
    // but cannot finish.
    const std::vector<std::string> stored(400, std::string(70, 'x'));
    Load({Item(0, "Text", "TEXT.TXT", mvtest::TextBlockBytes(70, stored))});
    std::ofstream(rig.dir + "/TEXT.TXT") << "bleibt";
    {
        // The limit covers only the two exports; the archive and the old file are written before
        // it is set.
        mvtest::FileSizeLimit limit(10000);
        FromBrowser(0);
        FromViewer(0, ViewerLines(70, stored));
    }
    EXPECT_TRUE(SameBytes(Strip(rig.m), StripWith(17, kFailed)));
    EXPECT_EQ(Tones(), (std::vector<std::pair<int, int>>(2, {80, 3})));
    EXPECT_EQ(rig.ReadFile("TEXT.TXT"), "bleibt");
    // No partly written file may remain beside the old one.
    EXPECT_EQ(FilesIn(rig.dir), (std::set<std::string>{"MOLTIVAN.DAT", "TEXT.TXT"}));
}

} // namespace
