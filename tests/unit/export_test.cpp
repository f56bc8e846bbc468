// Exporting entries: pictures as PCX files, the messages and tones, and every way an export can fail.

#include "archive/font.hpp"
#include "export/export_entry.hpp"
#include "export/pcx_writer.hpp"
#include "platform/colour.hpp"
#include "platform/cp437.hpp"
#include "platform/files.hpp"
#include "platform/vga.hpp"
#include "support/archive_builder.hpp"
#include "support/file_limits.hpp"
#include "support/rig.hpp"
#include "unit/export_support.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sys/stat.h>

using namespace mv::cp437_literals;

namespace {

using mvtest::ArchiveBuilder;
using mvtest::Rig;
using mvtest::TestEntry;
using namespace std::string_literals;

using mvtest::Item;
using mvtest::kFailed;
using mvtest::SameBytes;

std::string RawPicture(uint8_t width, int16_t height, uint8_t marker, const std::string& coded) {
    return mvtest::PictureBlockBytes(width, height, mvtest::TestPalette(), marker, {}) + coded;
}

// Plane rows of a picture with runs of every length and values on both sides of 192.
std::vector<std::string> NoisyRows(uint8_t width, int16_t height, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::string> rows;
    for (int r = 0; r < 4 * height; ++r) {
        std::string row;
        while (row.size() < width) {
            const size_t length = 1 + random() % (random() % 3 == 0 ? 90 : 3);
            const auto value = static_cast<char>(random() % 2 ? random() % 256 : 0);
            row.append(length, value);
        }
        row.resize(width);
        rows.push_back(row);
    }
    return rows;
}

struct Pcx {
    std::string header;
    std::vector<std::string> planeRows;
    size_t dataBytes = 0;
    bool complete = false;
};

// A reader of our own for PCX files, independent of the writer: run bytes are 192 + n, then the value.
Pcx ReadPcx(const std::string& file) {
    Pcx pcx;
    if (file.size() < 128) return pcx;
    pcx.header = file.substr(0, 128);
    const int width = static_cast<uint8_t>(file[66]) | static_cast<uint8_t>(file[67]) << 8;
    const int height = (static_cast<uint8_t>(file[10]) | static_cast<uint8_t>(file[11]) << 8) + 1;
    size_t at = 128;
    for (int r = 0; r < 4 * height; ++r) {
        std::string row;
        while (static_cast<int>(row.size()) < width) {
            if (at >= file.size()) return pcx;
            const auto c = static_cast<uint8_t>(file[at++]);
            if (c >= 192) {
                if (at >= file.size()) return pcx;
                row.append(c - 192u, file[at++]);
            } else {
                row += static_cast<char>(c);
            }
        }
        if (static_cast<int>(row.size()) != width) return pcx;
        pcx.planeRows.push_back(row);
    }
    pcx.dataBytes = at - 128;
    pcx.complete = at == file.size();
    return pcx;
}

std::set<std::string> FilesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

void Put(const Rig& rig, const std::string& name, const std::string& bytes) {
    std::ofstream(rig.dir + "/" + name, std::ios::binary) << bytes;
}

// The four planes of the button band's rows 448 to 479.
std::string Band(const mv::Machine& m) {
    std::string s;
    for (int plane = 0; plane < 4; ++plane)
        s.append(reinterpret_cast<const char*>(m.vga.planes[plane].data()) + 448 * 80, 32 * 80);
    return s;
}

struct ExportTest : ::testing::Test {
    Rig rig;
    Rig reference;
    std::vector<TestEntry> entries;

    void Load() {
        ArchiveBuilder b = mvtest::StandardArchive();
        b.entries = entries;
        const std::string bytes = b.Build();
        rig.Load(bytes);
        reference.Load(bytes);
        for (Rig* r : {&rig, &reference}) {
            mv::SetPlaneMask(r->m, 15);
            for (int row = 448; row < 480; ++row) mv::FillBytes(r->m, 80 * row, 0xFF, 80);
        }
    }
    void Export(int index, mv::Messages messages = mv::Messages::Shown) {
        int16_t entry = static_cast<int16_t>(index);
        rig.Run([&] { mv::ExportEntry(rig.p, entry, messages); });
    }
    // The band as it should look with the strip cleared in planes 0 and 1 and text drawn at column.
    std::string BandWith(int column, const std::string& text) {
        mv::SetPlaneMask(reference.m, 3);
        for (int row = 456; row < 472; ++row) mv::FillBytes(reference.m, 80 * row + 10, 0, 60);
        if (!text.empty()) mv::DrawText(reference.p, column, 456, text);
        return Band(reference.m);
    }
    mvtest::ToneList Tones() const { return mvtest::TonesOf(rig.host); }
};

using mvtest::kFailureTone;
using mvtest::kSuccessTone;

TEST_F(ExportTest, PictureFromTheBrowser) {
    const auto rows = NoisyRows(10, 6, 1);
    entries = {
        Item(0, "Bilder", "", ""),
        Item(1, "Muster", "MUSTER.PCX", mvtest::PictureBlockBytes(10, 6, mvtest::TestPalette(), 0xC5, rows))};
    Load();
    Export(1);
    const std::string file = rig.ReadFile("MUSTER.PCX");
    const Pcx pcx = ReadPcx(file);
    ASSERT_TRUE(pcx.complete) << file.size();
    EXPECT_EQ(pcx.planeRows, rows);
    const mv::PaletteTable palette = mvtest::TestPalette();
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(static_cast<uint8_t>(file[16 + 3 * i]), mv::Scale6To8(palette[i].r));
        EXPECT_EQ(static_cast<uint8_t>(file[17 + 3 * i]), mv::Scale6To8(palette[i].g));
        EXPECT_EQ(static_cast<uint8_t>(file[18 + 3 * i]), mv::Scale6To8(palette[i].b));
    }
    const std::string message = "Das Bild wurde als MUSTER.PCX gespeichert...";
    EXPECT_TRUE(SameBytes(Band(rig.m), BandWith(40 - static_cast<int>(message.size()) / 2, message)));
    EXPECT_EQ(Tones(), kSuccessTone);
    EXPECT_EQ(rig.m.vga.planeMask, 3);
}

TEST_F(ExportTest, RunsOfTheArchiveAreRecodedRowByRow) {
    // Plane 1 holds a run longer than the row, whose rest is dropped; plane 2 a run of none and the marker
    // itself.
    const std::string coded =
        "\xC5\x03\xAA\x11"s + "\xC5\x0A\x22"s + "\xC5\x00\x99\xC5\x01\xC5\x01\x02\x03"s + "\x7F\x7F\x7F\x7F"s;
    entries = {Item(0, "Muster", "RUNS.PCX", RawPicture(4, 1, 0xC5, coded))};
    Load();
    Export(0);
    const std::string file = rig.ReadFile("RUNS.PCX");
    ASSERT_EQ(file.size(), 128u + 12u);
    EXPECT_EQ(file.substr(128), "\xC3\xAA\x11"s + "\xC4\x22"s + "\xC1\xC5\x01\x02\x03"s + "\xC4\x7F"s);
}

TEST_F(ExportTest, FullScreenPictureStraddlesTheInputBuffer) {
    const auto rows = NoisyRows(80, 480, 7);
    entries = {
        Item(0, "Gross", "GROSS.PCX", mvtest::PictureBlockBytes(80, 480, mvtest::TestPalette(), 0xC5, rows))};
    Load();
    Export(0, mv::Messages::Hidden);
    const std::string file = rig.ReadFile("GROSS.PCX");
    const Pcx pcx = ReadPcx(file);
    ASSERT_TRUE(pcx.complete);
    EXPECT_EQ(pcx.planeRows, rows);
    EXPECT_EQ(file.substr(0, 128),
              mv::PcxHeader(80, 480, reinterpret_cast<const uint8_t*>(entries[0].data.data() + 3)));
}

TEST_F(ExportTest, FromThePictureViewOnlyTheToneTells) {
    entries = {Item(0, "Muster", "MUSTER.PCX", mvtest::SolidPicture(8, 4, 5, mvtest::TestPalette())),
               Item(0, "Gesperrt", "NEIN.PCX", mvtest::SolidPicture(8, 4, 5, mvtest::TestPalette()))};
    Load();
    Put(rig, "NEIN.PCX", "alt");
    chmod((rig.dir + "/NEIN.PCX").c_str(), 0444);
    const std::string before = Band(rig.m);
    Export(0, mv::Messages::Hidden);
    Export(1, mv::Messages::Hidden);
    EXPECT_TRUE(SameBytes(Band(rig.m), before));
    EXPECT_EQ(Tones(), (std::vector<std::pair<int, int>>{{900, 1}, {80, 3}}));
    EXPECT_TRUE(ReadPcx(rig.ReadFile("MUSTER.PCX")).complete);
    EXPECT_EQ(rig.ReadFile("NEIN.PCX"), "alt");
}

TEST_F(ExportTest, OverALongerFileNothingIsLeftBehind) {
    entries = {Item(0, "Muster", "MUSTER.PCX", mvtest::SolidPicture(8, 4, 5, mvtest::TestPalette()))};
    Load();
    Put(rig, "MUSTER.PCX", std::string(5000, 'x'));
    Export(0);
    const std::string first = rig.ReadFile("MUSTER.PCX");
    EXPECT_TRUE(ReadPcx(first).complete) << first.size();
    Export(0);
    EXPECT_EQ(rig.ReadFile("MUSTER.PCX"), first);
    EXPECT_EQ(FilesIn(rig.dir), (std::set<std::string>{"MOLTIVAN.DAT", "MUSTER.PCX"}));
    EXPECT_EQ(Tones(), (std::vector<std::pair<int, int>>{{900, 1}, {900, 1}}));
}

TEST_F(ExportTest, AReplacedFileKeepsItsPermissions) {
    if (!mvtest::kPermissionBits) GTEST_SKIP() << "no permission bits here";
    entries = {Item(0, "Muster", "MUSTER.PCX", mvtest::SolidPicture(8, 4, 5, mvtest::TestPalette()))};
    Load();
    Put(rig, "MUSTER.PCX", "alt");
    chmod((rig.dir + "/MUSTER.PCX").c_str(), 0640);
    Export(0);
    struct stat st {};
    ASSERT_EQ(stat((rig.dir + "/MUSTER.PCX").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_TRUE(ReadPcx(rig.ReadFile("MUSTER.PCX")).complete);
}

TEST_F(ExportTest, EntryWithoutContent) {
    entries = {Item(0, "Leer", "LEER.PCX", "")};
    Load();
    Export(0);
    EXPECT_TRUE(SameBytes(Band(rig.m), BandWith(17, "Keine exportierbaren Daten an dieser Stelle...")));
    EXPECT_TRUE(Tones().empty());
    EXPECT_EQ(FilesIn(rig.dir), std::set<std::string>{"MOLTIVAN.DAT"});
}

TEST_F(ExportTest, EntryOfAnotherKindLeavesTheStripEmpty) {
    entries = {Item(0, "Notiz", "NOTIZ.DOC", "irgendwas")};
    Load();
    Export(0);
    EXPECT_TRUE(SameBytes(Band(rig.m), BandWith(0, "")));
    EXPECT_TRUE(Tones().empty());
    EXPECT_EQ(FilesIn(rig.dir), std::set<std::string>{"MOLTIVAN.DAT"});
}

TEST(PlainFileName, Cases) {
    const std::pair<std::string, bool> cases[] = {
        {"BILD.PCX", true},
        {"A", true},
        {"..A.PCX", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../X.PCX", false},
        {"A/B.PCX", false},
        {"A\\B.PCX", false},
        {"\x01X.PCX", false},
        {"X.PCX\x1F", false},
        {"X\x7F.PCX", false},
        {"BüCHER.TXT"_cp437, true},
        {"C:X.PCX", false},
        {"X:S", false},
        {"CON.TXT", false},
        {"con", false},
        {"Nul.tar.gz", false},
        {"AUX .TXT", false},
        {"PRN", false},
        {"COM1.PCX", false},
        {"lpt9", false},
        {"COM\xFD.TXT", false},
        {"CONIN$.TXT", false},
        {"CONOUT$", false},
        {"COM10.TXT", true},
        {"CONSOLE.TXT", true},
        {"NULL.PCX", true},
        {"LPT.TXT", true},
        {"X.CON", true},
        {"A*.TXT", false},
        {"A?.TXT", false},
        {"A\"B.TXT", false},
        {"A<B.TXT", false},
        {"A>B.TXT", false},
        {"A|B.TXT", false},
        {"X.TXT.", false},
        {"X.TXT ", false},
        {" X.TXT", true},
    };
    for (const auto& [name, plain] : cases) EXPECT_EQ(mv::IsPlainFileName(name), plain) << name;
}

// Each name holds ".PCX" within its 12 bytes, so the picture branch is taken; none is a plain name,
// here or on Windows.
TEST_F(ExportTest, BadNamesWriteNothing) {
    const std::string names[] = {std::string("\0.PCX", 5),
                                 std::string(".\0.PCX", 6),
                                 std::string("..\0.PCX", 7),
                                 "../X.PCX",
                                 "/tmp/X.PCX",
                                 "..\\X.PCX",
                                 "A\\B.PCX",
                                 "\x01X.PCX",
                                 "X\x1B.PCX",
                                 "C:X.PCX",
                                 "X.PCX:S",
                                 "CON.PCX",
                                 "lpt1.PCX",
                                 "X*.PCX",
                                 "X.PCX."};
    for (const std::string& name : names)
        entries.push_back(Item(0, "Bild", name, mvtest::SolidPicture(8, 4, 5, mvtest::TestPalette())));
    Load();
    for (size_t i = 0; i < std::size(names); ++i) {
        rig.host.tones.clear();
        Export(static_cast<int>(i));
        EXPECT_TRUE(SameBytes(Band(rig.m), BandWith(17, kFailed))) << i;
        EXPECT_EQ(Tones(), kFailureTone) << i;
    }
    EXPECT_EQ(FilesIn(rig.dir), std::set<std::string>{"MOLTIVAN.DAT"});
    EXPECT_FALSE(std::filesystem::exists(rig.dir + "/../X.PCX"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/X.PCX"));
}

TEST_F(ExportTest, ReadOnlyDirectory) {
    if (!mvtest::kPermissionBits) GTEST_SKIP() << "no permission bits here";
    entries = {Item(0, "Muster", "MUSTER.PCX", mvtest::SolidPicture(8, 4, 5, mvtest::TestPalette()))};
    Load();
    chmod(rig.dir.c_str(), 0555);
    Export(0);
    chmod(rig.dir.c_str(), 0755);
    EXPECT_TRUE(SameBytes(Band(rig.m), BandWith(17, kFailed)));
    EXPECT_EQ(Tones(), kFailureTone);
    EXPECT_EQ(FilesIn(rig.dir), std::set<std::string>{"MOLTIVAN.DAT"});
}

TEST_F(ExportTest, ReadOnlyFileStaysAsItWas) {
    entries = {Item(0, "Muster", "MUSTER.PCX", mvtest::SolidPicture(8, 4, 5, mvtest::TestPalette()))};
    Load();
    Put(rig, "MUSTER.PCX", "alter Inhalt");
    chmod((rig.dir + "/MUSTER.PCX").c_str(), 0444);
    Export(0);
    EXPECT_TRUE(SameBytes(Band(rig.m), BandWith(17, kFailed)));
    EXPECT_EQ(Tones(), kFailureTone);
    EXPECT_EQ(rig.ReadFile("MUSTER.PCX"), "alter Inhalt");
    EXPECT_EQ(FilesIn(rig.dir), (std::set<std::string>{"MOLTIVAN.DAT", "MUSTER.PCX"}));
}

TEST_F(ExportTest, DirectoryInPlaceOfTheFile) {
    entries = {Item(0, "Muster", "MUSTER.PCX", mvtest::SolidPicture(8, 4, 5, mvtest::TestPalette()))};
    Load();
    std::filesystem::create_directory(rig.dir + "/MUSTER.PCX");
    Export(0);
    EXPECT_EQ(Tones(), kFailureTone);
    EXPECT_TRUE(std::filesystem::is_directory(rig.dir + "/MUSTER.PCX"));
    EXPECT_EQ(FilesIn(rig.dir), (std::set<std::string>{"MOLTIVAN.DAT", "MUSTER.PCX"}));
}

TEST_F(ExportTest, WriteFailureIsAFailure) {
    if (!mvtest::FileSizeLimit::kAvailable) GTEST_SKIP() << "no limit on the size of a process's files here";
    entries = {Item(0, "Gross", "GROSS.PCX",
                    mvtest::PictureBlockBytes(80, 480, mvtest::TestPalette(), 0xC5, NoisyRows(80, 480, 3)))};
    Load();
    Put(rig, "GROSS.PCX", "alter Inhalt");
    {
        mvtest::FileSizeLimit limit(5000);
        Export(0);
    }
    EXPECT_TRUE(SameBytes(Band(rig.m), BandWith(17, kFailed)));
    EXPECT_EQ(Tones(), kFailureTone);
    EXPECT_EQ(rig.ReadFile("GROSS.PCX"), "alter Inhalt");
    EXPECT_EQ(FilesIn(rig.dir), (std::set<std::string>{"MOLTIVAN.DAT", "GROSS.PCX"}));
}

TEST_F(ExportTest, PictureCutShortByTheEndOfTheArchive) {
    std::string block = mvtest::SolidPicture(10, 20, 5, mvtest::TestPalette());
    block.resize(block.size() - 7);
    entries = {Item(0, "Kurz", "KURZ.PCX", block)};
    Load();
    Export(0);
    EXPECT_TRUE(SameBytes(Band(rig.m), BandWith(17, kFailed)));
    EXPECT_EQ(Tones(), kFailureTone);
    EXPECT_EQ(FilesIn(rig.dir), std::set<std::string>{"MOLTIVAN.DAT"});
}

TEST_F(ExportTest, BlocksNoViewerCouldShowAreRefused) {
    entries = {Item(0, "Null", "NULL.PCX", RawPicture(0, 4, 0xC5, std::string(16, '\x01'))),
               Item(0, "Breit", "BREIT.PCX", RawPicture(81, 1, 0xC5, std::string(4 * 81, '\x01'))),
               Item(0, "Hoch", "HOCH.PCX", RawPicture(1, 481, 0xC5, std::string(4 * 481, '\x01'))),
               Item(0, "Flach", "FLACH.PCX", RawPicture(1, 0, 0xC5, ""))};
    Load();
    for (int i = 0; i < 4; ++i) Export(i);
    EXPECT_EQ(Tones(), (std::vector<std::pair<int, int>>(4, {80, 3})));
    EXPECT_EQ(FilesIn(rig.dir), std::set<std::string>{"MOLTIVAN.DAT"});
}

TEST_F(ExportTest, HeadlessHostHearsOfTheFile) {
    entries = {Item(0, "Muster", "MUSTER.PCX", mvtest::SolidPicture(8, 4, 5, mvtest::TestPalette()))};
    Load();
    Export(0);
    const std::string size = std::to_string(rig.ReadFile("MUSTER.PCX").size());
    bool logged = false;
    for (const std::string& line : rig.host.report)
        logged = logged || line.find("file MUSTER.PCX " + size) != std::string::npos;
    EXPECT_TRUE(logged);
}

} // namespace
