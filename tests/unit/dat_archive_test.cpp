// The archive tool: PictureBlock coding, build from a manifest, extract and rebuild, check.

#include "archive/archive.hpp"
#include "archive/font.hpp"
#include "archive/picture.hpp"
#include "dat/archive_view.hpp"
#include "dat/build.hpp"
#include "dat/bytes.hpp"
#include "dat/commands.hpp"
#include "dat/picture_block.hpp"
#include "dat/sources.hpp"
#include "platform/png.hpp"
#include "support/archive_builder.hpp"
#include "support/rig.hpp"
#include "support/test_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace mv::dat;

// A scratch directory that lasts as long as the object: the constructor makes it and the
// destructor removes it with what the test wrote. Keep it uncopied, since a copy would name the
// same directory and remove it a second time. Tests that extract use a second Folder, so sources
// and output don't mix.
struct Folder {
    std::string dir;
    Folder() : dir(mvtest::NewTestFolder("moltivan-dat-test")) {}
    ~Folder() { mvtest::RemoveTestFolder(dir); }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    // Parent folders come first because an ofstream doesn't create them. Binary mode keeps "\r\n"
    // and zero bytes as given, and the temporary stream closes at the end of the statement, so the
    // file is complete when the next call reads it.
    void Write(const std::string& name, const std::string& bytes) const {
        fs::create_directories(fs::path(Path(name)).parent_path());
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    // ReadWholeFile returns an error text that is empty on success. A failure is recorded without
    // stopping the test, and the caller then gets whatever was read.
    std::string Read(const std::string& name) const {
        std::string out;
        EXPECT_EQ(ReadWholeFile(Path(name), out), "");
        return out;
    }
};

// Colours are 0xFFRRGGBB. Colour 1 has red 17, green 242 and blue 91, so it is 0xFF11F25B. Red
// differs for each of the first 16 colours. Colour 16 gives 272, whose top bit falls into the
// alpha byte that is already 0xFF, leaving red 16. From colour 20 on, the green term would be
// negative.
std::vector<uint32_t> Palette8(int count) {
    std::vector<uint32_t> p;
    for (int i = 0; i < count; ++i)
        p.push_back(0xFF000000u | static_cast<uint32_t>((i * 17) << 16) |
                    static_cast<uint32_t>((255 - i * 13) << 8) | static_cast<uint32_t>((i * 91) % 256));
    return p;
}

// A w x h indexed PNG whose pixel (x, y) has colour (x + 3 y) mod colours.
std::vector<uint8_t> WritePicture(const Folder& f, const std::string& name, int w, int h, int colours) {
    std::vector<uint8_t> indices(static_cast<size_t>(w * h));
    // The division is an integer one, so neighbouring pixels share an index in groups of three.
    // With 5 colours, pixel (7, 2) gets (2 + 6) mod 5 = 3.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            indices[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>((x / 3 + 3 * y) % colours);
    fs::create_directories(fs::path(f.Path(name)).parent_path());
    EXPECT_TRUE(mv::WritePngIndexed(f.Path(name), w, h, indices.data(), Palette8(colours)));
    // The caller gets the indices back to compare them with decoded pixels. The pattern depends on
    // the arguments alone, so a second call with the same ones gives the same picture.
    return indices;
}

// One pixel in five is white, counted through the whole bitmap row after row. Seed 1 sets pixels
// 2, 7, 12 and so on, seed 2 sets 4, 9, 14. As 128 isn't a multiple of 5, the pattern shifts from
// row to row of the font sheet, so a mixed-up row shows.
void WriteBitmap(const Folder& f, const std::string& name, int w, int h, int seed) {
    std::vector<uint8_t> bits(static_cast<size_t>(w * h));
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = static_cast<uint8_t>((i * 7 + static_cast<size_t>(seed)) % 5 == 0);
    EXPECT_TRUE(mv::WritePngIndexed(f.Path(name), w, h, bits.data(), {0xFF000000u, 0xFFFFFFFFu}));
}

// Tests rely on the order here. Entries are numbered parent first, then children: 0 Katalog, 1
// Über dies, 2 Hilfe, 3 Bilder, 4 Sonne, 5 ohne Markierung, 6 Ende. Two entries have the same
// description so that sharing can be tested, entry 5 has a title without marker, and entry 6 has a
// file name but no source. The error cases search for pieces of this text, so a changed name or
// number must be changed there too.
constexpr const char* kManifest = R"({
  "resources": [
    { "name": "SCHRIFT.FNT", "font": "font.png" },
    { "name": "MAUS.CUR", "pointer": "pointer.txt" },
    { "name": "TITEL0.PCX", "picture": "pics/title.png" },
    { "name": "TITEL1.PCX", "picture": "pics/title.png" },
    { "name": "BUTTONS.PCX", "picture": "pics/band.png" },
    { "name": "SCHLOSS.PCX", "lock": "lock.png" },
    { "name": "RUNLOGO.PCX", "picture": "pics/band.png" },
    { "name": "LOGOS.PCX", "picture": "pics/band.png" },
    { "name": "MOLTIVAN.INI", "catalogue": true },
    { "name": "EXTRA.BIN", "raw": "extra.bin" }
  ],
  "catalogue": {
    "title": "Katalog",
    "description": "Erste Zeile\nZweite Zeile",
    "children": [
      { "title": "Über dies", "file": "UEBER.TXT", "text": "texts/ueber.txt",
        "description": "Gemeinsam genutzt" },
      { "title": "Hilfe", "file": "HILFE.TXT", "text": "texts/hilfe.txt", "lineWidth": 30,
        "description": ["Mit Leerzeile am Ende", ""] },
      { "title": "Bilder", "leadIn": "\u2665\u2663\u2660", "children": [
        { "title": "Sonne", "file": "SONNE.PCX", "picture": "pics/sun.png",
          "description": "Gemeinsam genutzt" },
        { "rawTitle": "ohne Markierung", "file": "ROH.DAT", "raw": "extra.bin" }
      ] },
      { "title": "Ende", "file": "LEER.TXT" }
    ]
  }
})";

// Every source of kManifest, made by the test.
void WriteFixture(const Folder& f) {
    // The sizes follow from the layouts: 128 x 256 is 16 by 16 glyphs of 8 x 16 pixels, and 640 x
    // 412 is four passes of 103 rows with 80 bytes each.
    WriteBitmap(f, "font.png", 128, 256, 1);
    WriteBitmap(f, "lock.png", 640, 412, 2);
    std::string pointer;
    // Each row has 16 characters: r mod 14 times "#", then "o~", then dots. Row 0 is "o~" with 14
    // dots, row 13 has 13 "#" and one dot, and row 14 starts over. The lines end in "\r\n", so the
    // reader has to accept that ending.
    for (int r = 0; r < 16; ++r)
        pointer += std::string(static_cast<size_t>(r % 14), '#') + "o~" +
                   std::string(static_cast<size_t>(14 - r % 14), '.') + "\r\n";
    f.Write("pointer.txt", pointer);
    WritePicture(f, "pics/title.png", 640, 32, 16);
    WritePicture(f, "pics/band.png", 80, 20, 5);
    WritePicture(f, "pics/sun.png", 48, 30, 16);
    // The length is given because the text starts with a zero byte, which would otherwise end it
    // at once. Decoded prints this same number of bytes for a raw entry.
    f.Write("extra.bin", std::string("\x00\x01\x02 raw bytes \xFF", 15));
    // Mixed line endings, an empty line and two characters outside ASCII are on purpose; the
    // extract test checks what becomes of them.
    f.Write("texts/ueber.txt", "Erste Zeile f\xC3\xBCr alle\r\nZweite \xE2\x99\xA5 Zeile\n\nVierte\n");
    // There is no newline at the end, and the longest line has 11 characters, so the manifest's
    // line width of 30 can't be worked out from the text and has to be carried over by itself.
    f.Write("texts/hilfe.txt", "kurz\nnoch k\xC3\xBCrzer");
    f.Write("manifest.json", kManifest);
}

// Builds in memory, with an empty target path and no include folders. An error is recorded but
// doesn't stop the test, so the result is then whatever BuildArchive left in the string.
std::string Build(const Folder& f, const std::string& manifest) {
    std::string archive;
    const std::string error = BuildArchive({f.Path(manifest), "", {}}, archive);
    EXPECT_EQ(error, "");
    return archive;
}

// Everything the program can read from an archive, one line per item, positions left out.
std::string Decoded(std::string_view bytes) {
    mv::Archive file = ArchiveInMemory(bytes);
    mv::Archive& a = file;
    const std::string_view all = bytes;
    std::ostringstream out;
    std::vector<BlockProblem> problems;
    const std::vector<IndexRecord> index = ReadIndex(a, problems);
    // Prints the size, the palette and the raw plane bytes, not the coded block, so two different
    // codings of one picture compare equal.
    auto picture = [&](int64_t position) {
        const DecodedPicture d = DecodePictureBlock(a, position);
        std::string s =
            "picture " + std::to_string(d.picture.widthBytes) + "x" + std::to_string(d.picture.height);
        for (const auto& c : d.picture.palette)
            s += " " + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
        return s + " " + std::string(d.picture.planeRows.begin(), d.picture.planeRows.end());
    };
    // A raw resource is printed up to the next resource's start, and the file size closes the last
    // one. Entry blocks aren't in this set, so those lying behind a raw resource are printed with
    // it.
    std::set<int64_t> starts{static_cast<int64_t>(all.size())};
    for (const IndexRecord& r : index) starts.insert(r.position);
    for (size_t i = 0; i < index.size(); ++i) {
        const int64_t p = index[i].position;
        out << "resource " << index[i].name << ": ";
        switch (KindOf(index, i)) {
        case ResourceKind::Font: out << all.substr(static_cast<size_t>(p), kFontBytes); break;
        case ResourceKind::Pointer: out << all.substr(static_cast<size_t>(p), kPointerShapeBytes); break;
        case ResourceKind::Lock: out << all.substr(static_cast<size_t>(p), kLockBytes); break;
        case ResourceKind::Picture: out << picture(p); break;
        case ResourceKind::Catalogue: out << "catalogue"; break;
        case ResourceKind::Raw:
            // upper_bound looks for a start greater than p, so resources that share a position
            // still get a length above zero.
            out << all.substr(static_cast<size_t>(p), static_cast<size_t>(*starts.upper_bound(p) - p));
            break;
        }
        out << "\n";
    }
    const std::vector<CatalogueRecord> records =
        ReadCatalogue(a, FindResource(index, "MOLTIVAN.INI"), problems);
    // Maps a description's position to the first entry that uses it. emplace leaves an existing
    // pair alone, so entries 1 and 4 of the fixture both print "shared with 1". That way sharing
    // is compared without printing a position.
    std::map<int64_t, size_t> firstWithDescription;
    for (size_t i = 0; i < records.size(); ++i) {
        const CatalogueRecord& r = records[i];
        // Title and file name are printed with their padding, so stray bytes after the text count
        // as a difference too.
        out << "entry " << i << " [" << r.title << "] [" << r.fileName << "]";
        if (r.descriptionPosition != 0) {
            std::vector<std::string> lines;
            int64_t end = 0;
            DecodeDescription(a, r.descriptionPosition, lines, end, problems);
            out << " description shared with "
                << firstWithDescription.emplace(r.descriptionPosition, i).first->second;
            for (const std::string& l : lines) out << " [" << l << "]";
        }
        // Position 0 means that the entry has no data, as for "Ende" in the fixture.
        if (r.dataPosition != 0) {
            // The stored name is padded with zeros; the tests for text and picture names need it
            // cut at the first one.
            const std::string name = UpToZero(r.fileName);
            if (IsTextName(name)) {
                TextBlockData t;
                DecodeTextBlock(a, r.dataPosition, t, problems);
                out << " text " << t.lineCount << " x " << t.lineWidth;
                for (const std::string& l : t.lines) out << " [" << l << "]";
            } else if (IsPictureName(name)) {
                out << " " << picture(r.dataPosition);
            } else {
                // Such data has no length here, so the first 15 bytes stand for it, all of the
                // fixture's extra.bin. Shorter data is printed with what follows it, and substr
                // stops at the end of the file.
                out << " data " << all.substr(static_cast<size_t>(r.dataPosition), 15);
            }
        }
        out << "\n";
    }
    // The readers collect problems instead of stopping. Titles without marker pass through here in
    // several tests, so this holds as long as the reporting of them stays with CheckArchive.
    EXPECT_TRUE(problems.empty());
    return out.str();
}

TEST(DatPictureBlock, RunsFromThreeEqualBytesWithTheRarestByteAsMarker) {
    Picture p;
    p.widthBytes = 8;
    p.height = 1;
    // Four plane rows of 8 bytes make one picture row. The values 0 to 9 and 0xFF occur, which
    // leaves 0x0A as the lowest free one.
    const std::string rows = std::string("\0\0\0\x09\x09\x01\x02\x02", 8) + std::string(8, '\xFF') +
                             std::string(8, '\x03') + std::string("\x04\x05\x06\x07\x08\x09\0\0", 8);
    p.planeRows.assign(rows.begin(), rows.end());
    EXPECT_EQ(ChooseRunMarker(p), 0x0A); // the lowest value that does not occur
    const std::string coded = EncodePictureBlock(p).substr(kPictureHeaderBytes);
    // A run is marker, count, value, three bytes in all, so it pays from four equal bytes on and
    // costs nothing at three. The three zeros become 0A 03 00, while the pairs 09 09 and 02 02
    // stay as they are. The 32 bytes shrink to 3 + 5 + 3 + 3 + 8 = 22.
    EXPECT_EQ(coded, std::string("\x0A\x03\x00\x09\x09\x01\x02\x02"
                                 "\x0A\x08\xFF"
                                 "\x0A\x08\x03"
                                 "\x04\x05\x06\x07\x08\x09\x00\x00",
                                 22));

    // With every byte value present, the one that occurs least is the marker and is coded as a run.
    p.widthBytes = 80;
    p.planeRows.assign(320, 0);
    // Each value occurs once in the first 256 bytes; the rest adds 63 more of 0x41 and, by the
    // next line, one more of 0x42. The others tie at one, and the lowest of them, 0x00, is
    // expected as marker.
    for (size_t i = 0; i < 320; ++i) p.planeRows[i] = static_cast<uint8_t>(i < 256 ? i : 0x41);
    p.planeRows[300] = 0x42;
    EXPECT_EQ(ChooseRunMarker(p), 0x00);
    const std::string block = EncodePictureBlock(p);
    // A plain 0x00 would be read as the start of a run, so the single zero is coded as marker,
    // count 1, value 0. The plain byte 0x01 follows.
    EXPECT_EQ(block.substr(kPictureHeaderBytes, 4), std::string("\x00\x01\x00\x01", 4));
    mv::Archive a = ArchiveInMemory(block);
    const DecodedPicture d = DecodePictureBlock(a, 0);
    EXPECT_TRUE(d.complete);
    EXPECT_EQ(d.end, static_cast<int64_t>(block.size()));
    EXPECT_EQ(d.picture.planeRows, p.planeRows);
}

TEST(DatPictureBlock, TheProgramDecodesWhatTheEncoderWrites) {
    // A fixed seed gives the same pictures on each run, so a failure can be repeated.
    std::mt19937 random(7);
    struct Case {
        int widthBytes, height, distinctBytes;
    };
    // The cases cover the full line of 80 bytes, an odd width, and a width of one byte over 480
    // rows, with 2 to 256 possible byte values.
    for (const Case c : {Case{80, 48, 2}, Case{80, 30, 256}, Case{13, 7, 3}, Case{1, 480, 4}}) {
        Picture p;
        p.widthBytes = c.widthBytes;
        p.height = c.height;
        // The parts stay within 0 to 63, the range of a 6-bit VGA palette: red reaches 60, green
        // runs down from 63 to 48, blue up to 15.
        for (size_t i = 0; i < 16; ++i)
            p.palette[i] = {static_cast<uint8_t>(i * 4), static_cast<uint8_t>(63 - i),
                            static_cast<uint8_t>(i)};
        p.planeRows.resize(static_cast<size_t>(4 * c.widthBytes * c.height));
        // The inner loop moves i and also stops at the end of the data, so a last run is cut
        // short. A drawn length of 0 writes nothing and the loop draws again.
        for (size_t i = 0; i < p.planeRows.size();) {
            const size_t run = random() % 100 < 30 ? random() % 120 : 1; // long runs cross the 80 limit
            const auto v = static_cast<uint8_t>(random() % static_cast<unsigned>(c.distinctBytes));
            for (size_t k = 0; k < run && i < p.planeRows.size(); ++k) p.planeRows[i++] = v;
        }
        const std::string block = EncodePictureBlock(p);
        // Walks the coded bytes as a decoder would; byte 51 of the block holds the marker. After a
        // run, i += 2 and the loop's own step pass over count and value. Otherwise a value equal
        // to the marker would be taken for a new run.
        for (size_t i = kPictureHeaderBytes; i + 1 < block.size(); ++i)
            if (static_cast<uint8_t>(block[i]) == static_cast<uint8_t>(block[51])) {
                EXPECT_LE(static_cast<uint8_t>(block[i + 1]), 80);
                i += 2;
            }

        mvtest::Rig rig;
        mvtest::ArchiveBuilder b = mvtest::StandardArchive();
        // The block becomes the data of the single entry, so the program's own decoder finds it
        // through the directory.
        b.entries = {{0, "Bild", "BILD.PCX", {}, block, ""}};
        rig.Load(b.Build());
        mv::PcxDecoderAt(rig.p, 0, 0, rig.p.archive.directory[0].dataPosition, mv::PictureColours::Load);
        // Picture data goes row by row, with the four planes of a row one after another, while a
        // screen line has 80 bytes whatever the picture's width. At width 13, row 2, plane 1,
        // column 5 is byte (4 * 2 + 1) * 13 + 5 = 122 of the data and byte 80 * 2 + 5 = 165 of
        // plane 1. ASSERT ends the test at the first wrong byte instead of printing thousands.
        for (int row = 0; row < c.height; ++row)
            for (int plane = 0; plane < 4; ++plane)
                for (int col = 0; col < c.widthBytes; ++col)
                    ASSERT_EQ(
                        rig.m.vga.planes[static_cast<size_t>(plane)][static_cast<size_t>(80 * row + col)],
                        p.planeRows[static_cast<size_t>((4 * row + plane) * c.widthBytes + col)])
                        << c.widthBytes << "x" << c.height << " row " << row << " plane " << plane << " col "
                        << col;
        for (size_t i = 0; i < 16; ++i) EXPECT_EQ(rig.p.palette[i].r, p.palette[i][0]);
    }
}

TEST(DatBuild, ExtractThenBuildGivesAnEquivalentArchive) {
    Folder f;
    WriteFixture(f);
    const std::string first = Build(f, "manifest.json");
    f.Write("first.dat", first);
    Folder out;
    ASSERT_EQ(RunExtract(f.Path("first.dat"), out.dir), 0);
    const std::string second = Build(out, "manifest.json");
    // The decoded text is compared before the raw bytes because a difference in it can be read.
    EXPECT_EQ(Decoded(second), Decoded(first));
    // The rebuilt archive is laid out the same way, so even the positions agree.
    EXPECT_EQ(second, first);
    // A second extract gives the same files.
    f.Write("second.dat", second);
    Folder again;
    ASSERT_EQ(RunExtract(f.Path("second.dat"), again.dir), 0);
    EXPECT_EQ(again.Read("manifest.json"), out.Read("manifest.json"));
    // The source's first line ended in "\r\n" and comes back with "\n"; the empty line and the
    // heart are kept.
    EXPECT_EQ(out.Read("entries/ueber.txt"),
              "Erste Zeile f\xC3\xBCr alle\nZweite \xE2\x99\xA5 Zeile\n\nVierte\n");
    const std::string manifest = out.Read("manifest.json");
    EXPECT_NE(manifest.find("\"leadIn\": \"\xE2\x99\xA5\xE2\x99\xA3\xE2\x99\xA0\""), std::string::npos)
        << manifest;
    // The entry without marker counts as deeper than all, so it becomes a child of "Sonne", whose stored
    // picture symbol then differs from the default for an entry with children; all other lead-ins are
    // defaults.
    size_t leadIns = 0;
    for (size_t at = manifest.find("\"leadIn\""); at != std::string::npos;
         at = manifest.find("\"leadIn\"", at + 1))
        ++leadIns;
    EXPECT_EQ(leadIns, 2u) << manifest;
    // The width is written out because it is larger than the longest line of that text, which has
    // 11 characters.
    EXPECT_NE(manifest.find("\"lineWidth\": 30"), std::string::npos);
    EXPECT_NE(manifest.find("\"rawTitle\": \"ohne Markierung\""), std::string::npos);
}

TEST(DatBuild, WhatExtractKeepsFromOddRecordsBuildsAgain) {
    // A file name that is neither text nor picture, and not a plain name either: it cannot be
    // exported, so it is kept as the archive had it.
    Folder f;
    f.Write("extra.bin", "raw");
    // The entry gives a file name but no text, picture or raw source, so the name is what has to
    // survive the round trip.
    f.Write("manifest.json", R"({
      "resources": [ { "name": "X", "raw": "extra.bin" }, { "name": "MOLTIVAN.INI", "catalogue": true } ],
      "catalogue": { "title": "Wurzel", "children": [ { "title": "Seltsam", "file": "5%\u263a/" } ] }
    })");
    const std::string first = Build(f, "manifest.json");
    f.Write("first.dat", first);
    Folder out;
    ASSERT_EQ(RunExtract(f.Path("first.dat"), out.dir), 0);
    EXPECT_EQ(Decoded(Build(out, "manifest.json")), Decoded(first));
}

// Extract names its files after the stored names; one that would be a device on Windows gets a "_".
TEST(DatBuild, ExtractNamesNoFileAfterAWindowsDevice) {
    Folder f;
    f.Write("extra.bin", "raw");
    // The three names cover a device name without extension, one with an extension and one in
    // lower case.
    f.Write("manifest.json", R"({
      "resources": [ { "name": "CON", "raw": "extra.bin" }, { "name": "MOLTIVAN.INI", "catalogue": true } ],
      "catalogue": { "title": "Wurzel", "children": [ { "title": "A", "file": "NUL.BIN", "raw": "extra.bin" },
                                                     { "title": "B", "file": "com1", "raw": "extra.bin" } ] }
    })");
    const std::string first = Build(f, "manifest.json");
    f.Write("first.dat", first);
    Folder out;
    ASSERT_EQ(RunExtract(f.Path("first.dat"), out.dir), 0);
    // The "_" goes before the extension, since Windows takes NUL.BIN for the device as well. Files
    // are named in lower case, and a stored name without extension gets ".bin".
    for (const char* file : {"resources/con_.bin", "entries/nul_.bin", "entries/com1_.bin"})
        EXPECT_TRUE(fs::is_regular_file(out.Path(file))) << file;
    // The changed file names must not reach the archive: the rebuilt one still holds CON, NUL.BIN
    // and com1.
    EXPECT_EQ(Decoded(Build(out, "manifest.json")), Decoded(first));
}

TEST(DatBuild, TheProgramReadsTheBuiltArchive) {
    Folder f;
    WriteFixture(f);
    mvtest::Rig rig;
    rig.Load(Build(f, "manifest.json"));
    const mv::Archive& a = rig.p.archive;
    // The last index is 6 for seven entries. This is an ASSERT because the code below reads the
    // directory up to that index.
    ASSERT_EQ(a.lastEntryIndex, 6);
    // Pairs of level and title in directory order. Level 255 is what a title without marker gets,
    // so entry 5 has no title to compare here.
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "Katalog"}, {1, mv::Utf8ToCp437("Über dies")},
        {1, "Hilfe"},   {1, "Bilder"},
        {2, "Sonne"},   {255, ""},
        {1, "Ende"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(a.directory[i].level, expected[i].first) << i;
        if (expected[i].first != 255) { EXPECT_EQ(mv::TitleText(a.directory[i]), expected[i].second) << i; }
    }
    // Default lead-ins carry the node symbols: children, text, picture.
    EXPECT_EQ(a.directory[0].title[0], 1);
    // A default lead-in has its symbol at twice the level: byte 0 for the root, byte 2 for entry 1
    // and byte 4 for entry 4. Entry 3 brings its own lead-in, whose heart is code 3 in code page
    // 437.
    EXPECT_EQ(a.directory[1].title[2], 2);
    EXPECT_EQ(a.directory[4].title[4], 3);
    EXPECT_EQ(a.directory[3].title[0], 0x03);
    EXPECT_EQ(a.directory[1].descriptionPosition, a.directory[4].descriptionPosition)
        << "equal blocks are shared";
    EXPECT_EQ(a.directory[6].dataPosition, 0);

    // The font sheet's glyph c lies at column c mod 16, row c div 16; ink is any non-black pixel.
    auto sheetBit = [](size_t i, int seed) { return (i * 7 + static_cast<size_t>(seed)) % 5 == 0; };
    // The leftmost pixel is the top bit of a glyph byte. Glyph 65 is in sheet row 4, column 1, so
    // its row 3, pixel 2 is sheet pixel (64 + 3) * 128 + 8 + 2 = 8586.
    for (size_t c = 0; c < 256; ++c)
        for (size_t r = 0; r < 16; ++r)
            for (size_t x = 0; x < 8; ++x)
                ASSERT_EQ(((rig.p.font.glyphs[16 * c + r] >> (7 - x)) & 1) != 0,
                          sheetBit(((c / 16) * 16 + r) * 128 + (c % 16) * 8 + x, 1))
                    << "glyph " << c << " row " << r;
    // Pointer row 0 is drawn "o~" and 14 dots: black, inverted, then transparent.
    const std::array<uint8_t, 64> shape = mv::ReadPointerShape(rig.p);
    // The shape is two masks of 16 words, low byte first: the AND mask, then the XOR mask from
    // byte 32. Black is 0 and 0, inverted 1 and 1, transparent 1 and 0. Row 0 is therefore 0111...
    // = 0x7FFF in the first mask and 0100... = 0x4000 in the second.
    EXPECT_EQ(shape[0] | shape[1] << 8, 0x7FFF);
    EXPECT_EQ(shape[32] | shape[33] << 8, 0x4000);
    // The lock picture is stored in four passes: rows 0, 4, 8, ... of the PNG first, then 1, 5, 9, ...
    mv::SeekTo(rig.p.archive, mv::FindResource(a, "SCHLOSS.PCX"));
    // 32960 is 4 passes * 103 rows * 80 bytes.
    const std::string lock = mv::ReadBytes(rig.p.archive, 32960);
    // Stored row 103 * pass + k is PNG row pass + 4 * k. For pass 1 and k 2, stored row 105 is PNG
    // row 9.
    for (size_t pass = 0; pass < 4; ++pass)
        for (size_t k = 0; k < 103; ++k)
            for (size_t x = 0; x < 640; ++x)
                ASSERT_EQ(((static_cast<uint8_t>(lock[80 * (103 * pass + k) + x / 8]) >> (7 - x % 8)) & 1) !=
                              0,
                          sheetBit((pass + 4 * k) * 640 + x, 2))
                    << "pass " << pass << " k " << k << " x " << x;

    // The entry picture shows the PNG's pixels and its palette scaled to 6 bits.
    const std::vector<uint8_t> sun = WritePicture(f, "pics/sun.png", 48, 30, 16);
    mv::PcxDecoderAt(rig.p, 0, 0, a.directory[4].dataPosition, mv::PictureColours::Load);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 48; ++x) {
            // Plane n supplies bit n of the colour, so colour 5 is set in planes 0 and 2.
            int colour = 0;
            for (size_t plane = 0; plane < 4; ++plane)
                colour |= ((rig.m.vga.planes[plane][static_cast<size_t>(80 * y + x / 8)] >> (7 - x % 8)) & 1)
                          << plane;
            ASSERT_EQ(colour, sun[static_cast<size_t>(y * 48 + x)]) << x << "," << y;
        }
    const std::vector<uint32_t> palette = Palette8(16);
    // Adding 127 before the division rounds to the nearest step. Colour 1 has red 17, which gives
    // (1071 + 127) / 255 = 4, and blue 91, which gives (5733 + 127) / 255 = 22.
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(rig.p.palette[i].r, (((palette[i] >> 16) & 0xFF) * 63 + 127) / 255);
        EXPECT_EQ(rig.p.palette[i].b, ((palette[i] & 0xFF) * 63 + 127) / 255);
    }
}

TEST(DatBuild, ManifestErrorsAreOneLineNamingTheFile) {
    struct Case {
        const char* what;
        std::string from, to; // a change to kManifest
        std::string expected; // parts of the message
    };
    // In the messages the root entry is 0 and children count from 1, so 0.3.1 is Sonne, first
    // child of the third child Bilder, and 0.2 is Hilfe. Resources count from 0, so EXTRA.BIN is
    // resources[9]. kManifest is a raw string, which is why its line break is matched as a
    // backslash and an "n".
    const std::vector<Case> cases = {
        {"missing file", "pics/sun.png", "pics/moon.png",
         "manifest.json: catalogue entry 0.3.1: picture: file \"pics/moon.png\" not found"},
        {"bad JSON", "\"Katalog\",", "\"Katalog\"", "manifest.json: not valid JSON: "},
        {"17 colours", "pics/sun.png", "pics/many.png",
         "pics/many.png: uses palette index 16; a picture has at most 16 colours (convert in.png -colors 16 "
         "PNG8:out.png makes one)"},
        {"empty resource name", "\"EXTRA.BIN\"", "\"\"", "manifest.json: resources[9]: the name is empty"},
        {"title too long", "\"Sonne\"", "\"Sonne geht unter am Horizont hinter X\"",
         "title \"Sonne geht unter am Horizont hinter X\" has 37 characters; at most 30 at level 2"},
        {"no code page 437 code", "Katalog",
         "Kat\xE2\x82\xAC"
         "log",
         "manifest.json: catalogue entry 0: title: character \"\xE2\x82\xAC\" (U+20AC) has no code page 437 "
         "code"},
        {"long description line", "Erste Zeile\\n",
         "Eine viel zu lange Zeile von mehr als vierzig Zeichen\\n",
         "description line 1 has 53 characters; at most 39"},
        {"not a plain file name", "SONNE.PCX", "../SONNE.PCX",
         "file \"../SONNE.PCX\" is not a plain file name"},
        {"unknown key", "\"lineWidth\": 30", "\"linewidth\": 30",
         "catalogue entry 0.2: unknown key \"linewidth\""},
        {"text under a picture name", "HILFE.TXT", "HILFE.PCX",
         "a text needs a file name containing \".TXT\""},
        {"wrong picture size", "pics/sun.png", "pics/odd.png",
         "pics/odd.png: is 12 x 4 pixels; a picture needs a width that is a multiple of 8"},
    };
    for (const Case& c : cases) {
        Folder f;
        WriteFixture(f);
        // Index 16 needs a pixel that reaches it: (3, 5) gives 1 + 15 = 16.
        WritePicture(f, "pics/many.png", 16, 8, 17);
        WritePicture(f, "pics/odd.png", 12, 4, 2);
        std::string manifest = kManifest;
        // The first match is the one replaced. The check below stops the test if an edit to
        // kManifest has left a case with nothing to change.
        const size_t at = manifest.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.what;
        manifest.replace(at, c.from.size(), c.to);
        f.Write("manifest.json", manifest);
        // An archive already stands at the target path, to show that a failed build doesn't
        // replace it.
        f.Write("old.dat", "old");
        const std::string error = BuildArchiveFile({f.Path("manifest.json"), f.Path("old.dat"), {}});
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
        EXPECT_EQ(f.Read("old.dat"), "old") << c.what << ": the target is left alone";
        // A failed build must not leave a partly written file either.
        for (const auto& e : fs::directory_iterator(f.dir))
            EXPECT_FALSE(e.path().filename().string().ends_with(".part")) << c.what;
    }
}

TEST(DatBuild, SourcesAreFoundInIncludeFoldersAfterTheManifestsFolder) {
    Folder sources, manifestOnly;
    WriteFixture(sources);
    manifestOnly.Write("m.json", kManifest);
    // This picture is 8 pixels wide, one byte per line, while the one of the same name in the
    // include folder has 48 pixels or 6 bytes. The width read at the end tells which was taken.
    WritePicture(manifestOnly, "pics/sun.png", 8, 2, 2); // found beside the manifest first
    std::string archive;
    // A missing include folder is passed over without an error.
    ASSERT_EQ(BuildArchive({manifestOnly.Path("m.json"), "", {"/nonexistent", sources.dir}}, archive), "");
    std::vector<BlockProblem> problems;
    mv::Archive a = ArchiveInMemory(archive);
    const auto records = ReadCatalogue(a, FindResource(ReadIndex(a, problems), "MOLTIVAN.INI"), problems);
    EXPECT_EQ(DecodePictureBlock(a, records[4].dataPosition).picture.widthBytes, 1);
}

// A built archive and the positions that the damage cases need.
struct GoodArchive {
    Folder f;
    std::string bytes;
    std::vector<IndexRecord> index;
    std::vector<CatalogueRecord> records;
    GoodArchive() {
        WriteFixture(f);
        bytes = Build(f, "manifest.json");
        std::vector<BlockProblem> problems;
        mv::Archive a = ArchiveInMemory(bytes);
        index = ReadIndex(a, problems);
        records = ReadCatalogue(a, FindResource(index, "MOLTIVAN.INI"), problems);
    }
};

TEST(DatCheck, AGoodArchiveHasNoProblems) {
    GoodArchive g;
    // The fixture's one title without marker is the only problem; mend it to see none at all.
    std::string bytes = g.bytes;
    // 155 is the code that marks the start of a title's text. It overwrites a byte and inserts
    // none, so no position in the archive moves.
    bytes[static_cast<size_t>(g.records[5].at) + 1] = static_cast<char>(155);
    EXPECT_TRUE(CheckArchive(bytes).empty());
    g.f.Write("good.dat", bytes);
    EXPECT_EQ(RunCheck(g.f.Path("good.dat")), 0);
}

// Data outside the file, which the program cannot read, is left out, so that build takes what
// extract writes.
TEST(DatBuild, DataOutsideTheFileIsLeftOutAndBuildsAgain) {
    GoodArchive g;
    std::string sound = g.bytes;
    // The marker is mended first, because otherwise RunCheck would return 1 for the title and hide
    // what it says about the position.
    sound[static_cast<size_t>(g.records[5].at) + 1] = static_cast<char>(155);
    const size_t field = static_cast<size_t>(g.records[5].at) + kDataPositionAt;
    // The expected result: position 0 stands for no data, and the outside positions must extract
    // to the same.
    std::string none = sound;
    PutI32(none, field, 0);
    // A negative position, the first one past the last byte, and the largest 32-bit one.
    for (const int64_t outside :
         {int64_t{-1623916544}, static_cast<int64_t>(sound.size()), int64_t{0x7FFFFFFF}}) {
        std::string bytes = sound;
        PutI32(bytes, field, outside);
        g.f.Write("outside.dat", bytes);
        ASSERT_EQ(RunCheck(g.f.Path("outside.dat")), 0) << outside;
        Folder out;
        ASSERT_EQ(RunExtract(g.f.Path("outside.dat"), out.dir), 0) << outside;
        EXPECT_EQ(Decoded(Build(out, "manifest.json")), Decoded(none)) << outside;
    }
}

TEST(DatCheck, EachProblemIsReportedWithItsPosition) {
    GoodArchive g;
    const auto title0 = static_cast<size_t>(FindResource(g.index, "TITEL0.PCX"));
    const auto marker = g.bytes[title0 + 51];
    const CatalogueRecord& text = g.records[1];
    // position is the file offset that the problem must report, and message is the beginning of
    // its text, so a longer text also matches.
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        int64_t position;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"header out of range", [&](std::string& a) { a[title0] = 81; }, static_cast<int64_t>(title0),
         "TITEL0.PCX: picture header out of range: 81 bytes per line"},
        {"run count 81", [&](std::string& a) { a[title0 + 52] = marker, a[title0 + 53] = 81; },
         static_cast<int64_t>(title0 + 52), "TITEL0.PCX: run count 81 above 80"},
        {"block past the end", [&](std::string& a) { a.resize(static_cast<size_t>(text.dataPosition) + 10); },
         text.dataPosition + 3, "entry 1 text: text line 1 of 4 runs past the end of the file"},
        {"missing resource", [&](std::string& a) { a[16 * 8 + 4] = 'X'; }, 15,
         "index: missing resource LOGOS.PCX"},
        {"title without marker", [&](std::string&) {}, g.records[5].at, "entry 5: title without marker"},
        {"nameless resource", [&](std::string& a) { a.replace(16 * 10, 12, 12, '\0'); }, 16 * 10,
         "index: resource record 10 has no name, so no name finds it"},
        {"export name",
         [&](std::string& a) { a.replace(static_cast<size_t>(text.at) + kFileNameAt, 3, "../"); },
         text.at + kFileNameAt, "entry 1: export file name \"../ER.TXT\" is not a plain file name"},
        {"empty export name", [&](std::string& a) { a[static_cast<size_t>(text.at) + kFileNameAt] = '\0'; },
         text.at + kFileNameAt, "entry 1: export file name \"\" is not a plain file name"},
        {"description past the end",
         [&](std::string& a) { a[static_cast<size_t>(g.records[0].descriptionPosition)] = 120; },
         g.records[0].descriptionPosition,
         "entry 0 description: description block of 120 lines runs past the end"},
    };
    for (const Case& c : cases) {
        std::string bytes = g.bytes;
        c.damage(bytes);
        const std::vector<BlockProblem> problems = CheckArchive(bytes);
        // Any match will do: each copy also reports entry 5, and one damaged byte can cause
        // several problems.
        bool found = false;
        for (const BlockProblem& p : problems)
            found |= p.position == c.position && p.what.starts_with(c.message);
        std::string all;
        for (const BlockProblem& p : problems) all += std::to_string(p.position) + ": " + p.what + "\n";
        EXPECT_TRUE(found) << c.what << ", got:\n" << all;
        g.f.Write("bad.dat", bytes);
        EXPECT_EQ(RunCheck(g.f.Path("bad.dat")), 1) << c.what;
    }
}

// What counts is that the calls return: the check may find anything, and extract may end with 0 or
// 1. The fixed seed repeats the same 300 archives.
TEST(DatCheck, NeverFailsOnDamagedInput) {
    GoodArchive g;
    std::mt19937 random(3);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = g.bytes;
        const int changes = 1 + static_cast<int>(random() % 20);
        for (int k = 0; k < changes; ++k) {
            // Damage the index, the catalogue and the picture headers more often than the rest.
            const size_t span = random() % 2 ? 400 : bytes.size();
            // About a third of the changes fall in the first 400 bytes, a third anywhere and a
            // third in the 400 bytes from the catalogue's start. The last kind can pass the end of
            // the file, so the position is tested before the write.
            const size_t at =
                random() % 3 ? static_cast<size_t>(random()) % span
                             : static_cast<size_t>(FindResource(g.index, "MOLTIVAN.INI")) + random() % 400;
            if (at < bytes.size()) bytes[at] = static_cast<char>(random());
        }
        // One archive in four is also cut, to anything from empty to one byte short.
        if (random() % 4 == 0) bytes.resize(random() % bytes.size());
        (void)CheckArchive(bytes);
        g.f.Write("fuzz.dat", bytes);
        Folder out;
        EXPECT_LE(RunExtract(g.f.Path("fuzz.dat"), out.dir), 1);
    }
    // Cuts the undamaged archive at every 97th byte, beginning with an empty one.
    for (size_t size = 0; size < g.bytes.size(); size += 97)
        (void)CheckArchive(std::string_view(g.bytes).substr(0, size));
}

} // namespace

namespace {

TEST(DatTitles, TheTextOfATitleStartsAfterItsMarkerOrAtTheStartWithoutOne) {
    const std::string marker(1, static_cast<char>(mv::format::kTitleMarker));
    // Each title fills the field's 37 bytes. The text ends at the first zero byte, or at the end
    // of the field if there is none, as in the last case.
    const std::pair<std::string, std::string> cases[] = {
        {"  " + marker + "Hilfe" + std::string(29, '\0'), "Hilfe"},
        {"Ohne Marke" + std::string(27, '\0'), "Ohne Marke"},
        {marker + "Marke vorn" + std::string(26, '\0'), "Marke vorn"},
        {std::string(37, ' '), std::string(37, ' ')},
    };
    for (const auto& [title, text] : cases) EXPECT_EQ(mv::TitleText(title), text) << Printable(title);
}

// list shows a title as the program's message strip does; extract keeps one without a marker whole.
TEST(DatTitles, ATitleWithoutMarkerIsListedFromItsStartAndExtractedAsItIs) {
    Folder f;
    f.Write("manifest.json", R"({
      "resources": [ { "name": "MOLTIVAN.INI", "catalogue": true } ],
      "catalogue": { "title": "Wurzel", "children": [ { "rawTitle": "Ohne Marke" } ] }
    })");
    const std::string archive = Build(f, "manifest.json");
    f.Write("a.dat", archive);
    // The capture must be fetched before the next one starts, hence the two separate pairs in this
    // test.
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunList(f.Path("a.dat")), 0);
    const std::string listed = testing::internal::GetCapturedStdout();
    EXPECT_NE(listed.find("   1 level 255 \"Ohne Marke\""), std::string::npos) << listed;

    Folder out;
    ASSERT_EQ(RunExtract(f.Path("a.dat"), out.dir), 0);
    EXPECT_NE(out.Read("manifest.json").find("\"rawTitle\": \"Ohne Marke\""), std::string::npos);
    EXPECT_EQ(Build(out, "manifest.json"), archive);
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunCheck(f.Path("a.dat")), 1) << "a title without marker has no level";
    EXPECT_NE(testing::internal::GetCapturedStdout().find("entry 1: title without marker"),
              std::string::npos);
}

// Texts keep every byte through an editor: each code page 437 byte has a character and back.
TEST(DatText, EveryCodePageByteComesBackFromItsCharacter) {
    std::set<std::string> characters;
    // Zero and the control codes are included. The byte string is made with a length, so byte 0 is
    // a string of one character and not an empty one.
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = mv::Cp437ToUtf8(byte);
        characters.insert(utf8);
        std::string back, error;
        EXPECT_TRUE(ToCp437(utf8, back, error)) << b << ": " << error;
        EXPECT_EQ(back, byte) << b;
    }
    EXPECT_EQ(characters.size(), 256u);
}

} // namespace
