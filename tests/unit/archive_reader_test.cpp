#include "archive/archive.hpp"
#include "platform/cp437.hpp"
#include "platform/vga.hpp"
#include "support/archive_builder.hpp"
#include "support/rig.hpp"

#include <gtest/gtest.h>

using namespace mv::cp437_literals;

namespace {

using mvtest::ArchiveBuilder;
using mvtest::Rig;

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

int32_t I32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
    return static_cast<int32_t>(v);
}

// Position of a resource as the builder wrote it, read from the bytes themselves.
int32_t ResourceAt(const std::string& archive, const std::string& name) {
    const int count = static_cast<uint8_t>(archive[15]);
    for (int i = 1; i <= count; ++i)
        if (archive.compare(16 * static_cast<size_t>(i), name.size(), name) == 0)
            return I32(archive, 16 * static_cast<size_t>(i) + 12);
    return 0;
}

std::string WithCatalogueCount(std::string archive, int16_t n) {
    const size_t at = static_cast<size_t>(ResourceAt(archive, "MOLTIVAN.INI"));
    archive[at] = static_cast<char>(n & 0xFF);
    archive[at + 1] = static_cast<char>((n >> 8) & 0xFF);
    return archive;
}

ArchiveBuilder ThreeEntries() {
    ArchiveBuilder b = mvtest::StandardArchive();
    b.entries = {{0, "Wurzel", "", {}, "", ""},
                 {1, "Ein Text", "HALLO.TXT", {"Zeile eins"}, "textdaten", ""},
                 {2, "Ein Bild", "BILD.PCX", {}, "bilddaten", ""}};
    return b;
}

TEST(ArchiveReads, ReadsAtPositionsInsideAndOutsideTheFile) {
    Rig rig;
    ArchiveBuilder b;
    b.Set("DATEN.BIN", Bytes({0x34, 0x12, 0xFE, 0xFF, 0xFF, 0x7F, 0x80}));
    const std::string archive = b.Build();
    rig.WriteArchive(archive);
    ASSERT_TRUE(mv::OpenArchive(rig.p));
    mv::Archive& a = rig.p.archive;
    const int32_t at = mv::FindResource(a, "DATEN.BIN");
    const auto size = static_cast<int32_t>(archive.size());
    ASSERT_EQ(at + 7, size);

    EXPECT_EQ(mv::ReadU8At(a, at), 0x34);
    EXPECT_EQ(mv::ReadI16At(a, at), 0x1234);
    EXPECT_EQ(mv::ReadI16At(a, at + 2), -2);
    EXPECT_EQ(mv::ReadI32At(a, at + 2), static_cast<int32_t>(0x7FFFFFFE));
    // The integer reads leave the position after their bytes.
    EXPECT_EQ(mv::ReadBytes(a, 1), "\x80");

    // Past the end: fewer bytes, missing integer bytes are zero, and the position still advances.
    mv::SeekTo(a, size - 2);
    EXPECT_EQ(mv::ReadBytes(a, 10), Bytes({0x7F, 0x80}));
    EXPECT_EQ(a.position, size + 8);
    EXPECT_EQ(mv::ReadBytes(a, 10), "");
    EXPECT_EQ(mv::ReadI16At(a, size - 1), 0x80);
    EXPECT_EQ(mv::ReadI32At(a, size), 0);
    EXPECT_EQ(mv::ReadU8At(a, 0x7FFFFFFF), 0);

    // Before the start: nothing, without touching the file.
    mv::SeekTo(a, -5);
    EXPECT_EQ(mv::ReadBytes(a, 100), "");
    EXPECT_EQ(mv::ReadI32At(a, -2), 0);
    EXPECT_EQ(mv::ReadI16At(a, INT32_MIN), 0);
    EXPECT_EQ(mv::ReadBytes(a, -3), "");
    mv::SeekTo(a, at);
    EXPECT_EQ(mv::ReadBytes(a, 2), Bytes({0x34, 0x12}));

    // A huge count allocates only what is left in the file.
    mv::SeekTo(a, at + 5);
    EXPECT_EQ(mv::ReadBytes(a, INT32_MAX).size(), 2u);
}

TEST(ArchiveReads, NoArchiveMeansOpenFailsAndReadsGiveNothing) {
    Rig rig;
    EXPECT_FALSE(mv::OpenArchive(rig.p));
    EXPECT_EQ(mv::ReadI32At(rig.p.archive, 0), 0);
    EXPECT_EQ(mv::ReadBytes(rig.p.archive, 10), "");
}

TEST(ResourceIndex, FindsByContainmentInIndexOrder) {
    Rig rig;
    ArchiveBuilder b;
    b.Set("XTITEL0.PCX", "a");
    b.Set("TITEL0.PCX", "b");
    b.Set("TITEL1.PCX", "c");
    b.Set(std::string("\0SCHRIFT.FNT", 12), "d");
    const std::string archive = b.Build();
    rig.WriteArchive(archive);
    ASSERT_TRUE(mv::OpenArchive(rig.p));
    const mv::Archive& a = rig.p.archive;
    ASSERT_EQ(a.index.size(), 4u);

    EXPECT_EQ(mv::FindResource(a, "TITEL0.PCX"), ResourceAt(archive, "XTITEL0.PCX"));
    EXPECT_EQ(mv::FindResource(a, "TITEL1.PCX"), ResourceAt(archive, "TITEL1.PCX"));
    EXPECT_EQ(mv::FindResource(a, "SCHRIFT.FNT"), I32(archive, 16 * 4 + 12));
    EXPECT_EQ(mv::FindResource(a, "TITEL"), ResourceAt(archive, "XTITEL0.PCX"));
    EXPECT_EQ(mv::FindResource(a, "titel0.pcx"), 0);
    EXPECT_EQ(mv::FindResource(a, "MAUS.CUR"), 0);
    EXPECT_EQ(mv::FindResource(a, "XTITEL0.PCX+"), 0);
    EXPECT_EQ(mv::FindResource(a, "A_NAME_LONGER_THAN_12"), 0);
}

TEST(ResourceIndex, IndexCutShortByTheFileReadsAsEmptyRecords) {
    Rig rig;
    std::string archive(16, '\0');
    archive[15] = 3;
    archive += std::string("EINS.BIN") + std::string(4, '\0') + Bytes({0x20, 0, 0, 0});
    rig.WriteArchive(archive);
    ASSERT_TRUE(mv::OpenArchive(rig.p));
    ASSERT_EQ(rig.p.archive.index.size(), 3u);
    EXPECT_EQ(mv::FindResource(rig.p.archive, "EINS.BIN"), 0x20);
    EXPECT_EQ(rig.p.archive.index[2].position, 0);
}

TEST(ResourceIndex, MissingRequiredResourceEndsTheRunNamingIt) {
    Rig rig;
    ArchiveBuilder b = mvtest::StandardArchive();
    b.resources.erase(b.resources.begin()); // SCHRIFT.FNT
    b.entries = {{0, "Wurzel", "", {}, "", ""}};
    rig.WriteArchive(b.Build());
    mv::SetGraphicsMode(rig.m);
    ASSERT_TRUE(mv::OpenArchive(rig.p));
    EXPECT_GT(mv::RequireResource(rig.p, "MAUS.CUR"), 0);

    const auto end = rig.Run([&] { mv::RequireResource(rig.p, "SCHRIFT.FNT"); });
    EXPECT_EQ(end, mv::ProgramEnd::Why::Error);
    EXPECT_EQ(rig.m.vga.mode, mv::DisplayMode::Text);
    EXPECT_NE(rig.m.console.transcript.find("Datendatei unvollständig: SCHRIFT.FNT fehlt!"_cp437),
              std::string::npos);
}

// All 12 bytes of the name count, also those after a byte 0 that ends it.
TEST(Catalogue, TellsTheContentByAllTwelveBytesOfTheName) {
    const std::vector<std::pair<std::string, mv::ContentKind>> cases = {
        {std::string("NOTIZ\0\0.TXT\0", 12), mv::ContentKind::Text},
        {std::string("BILD.PCX\0\0\0\0", 12), mv::ContentKind::Picture},
        {std::string("A.PCX\0\0.TXT\0", 12), mv::ContentKind::Text},
        {std::string("NOTIZ.txt\0\0\0", 12), mv::ContentKind::Other},
        {std::string("NOTIZ\0.TX\0T\0", 12), mv::ContentKind::Other},
    };
    for (const auto& [name, kind] : cases) {
        mv::ArchiveEntry e;
        std::copy(name.begin(), name.end(), e.fileName.begin());
        EXPECT_EQ(mv::ContentOf(e), kind) << mv::EntryFileName(e);
    }
}

TEST(Catalogue, LoadsRecordsLevelsAndBlankFillers) {
    Rig rig;
    ArchiveBuilder b = ThreeEntries();
    rig.Load(b.Build());
    const mv::Archive& a = rig.p.archive;
    ASSERT_EQ(a.lastEntryIndex, 2);
    ASSERT_EQ(a.directory.size(), 3u + 24u);

    EXPECT_EQ(a.directory[0].expanded, 1);
    EXPECT_EQ(a.directory[1].expanded, 0);
    EXPECT_EQ(a.directory[0].level, 0);
    EXPECT_EQ(a.directory[2].level, 2);
    EXPECT_EQ(mv::TitleText(a.directory[1]), "Ein Text");
    EXPECT_EQ(std::string(a.directory[1].title.begin(), a.directory[1].title.begin() + 4), "   \x9B");
    EXPECT_EQ(mv::EntryFileName(a.directory[1]), "HALLO.TXT");
    EXPECT_EQ(mv::ContentOf(a.directory[1]), mv::ContentKind::Text);
    EXPECT_EQ(mv::ContentOf(a.directory[2]), mv::ContentKind::Picture);
    EXPECT_EQ(a.directory[0].descriptionPosition, 0);
    EXPECT_EQ(a.directory[0].dataPosition, 0);

    mv::Archive& reader = rig.p.archive;
    const mv::ArchiveEntry text = a.directory[1];
    EXPECT_EQ(mv::ReadU8At(reader, text.descriptionPosition), 1);
    mv::SeekTo(reader, text.descriptionPosition + 1);
    EXPECT_EQ(mv::ReadBytes(reader, 10), "Zeile eins");
    mv::SeekTo(reader, text.dataPosition);
    EXPECT_EQ(mv::ReadBytes(reader, 9), "textdaten");

    for (size_t i = 3; i < a.directory.size(); ++i) {
        const mv::ArchiveEntry& f = a.directory[i];
        EXPECT_EQ(std::string(f.title.begin(), f.title.end()), std::string(37, ' ')) << i;
        EXPECT_EQ(f.level, 0);
        EXPECT_EQ(f.expanded, 0);
        EXPECT_EQ(f.descriptionPosition, 0);
        EXPECT_EQ(f.dataPosition, 0);
        EXPECT_EQ(mv::EntryFileName(f), "");
    }
    EXPECT_EQ(&mv::EntryOrFiller(a, 2), &a.directory[2]);
    for (int outside : {-1, 27, 40000}) {
        const mv::ArchiveEntry& f = mv::EntryOrFiller(a, outside);
        EXPECT_EQ(std::string(f.title.begin(), f.title.end()), std::string(37, ' '));
        EXPECT_EQ(f.level, 0);
        EXPECT_EQ(f.dataPosition, 0);
    }
}

TEST(Catalogue, LevelFromTheMarkerPosition) {
    struct Case {
        int markerPosition; // 1-based, 0 = none
        int level;
    };
    for (const Case c :
         {Case{0, 255}, Case{1, 255}, Case{2, 0}, Case{3, 0}, Case{4, 1}, Case{6, 2}, Case{37, 17}}) {
        std::array<uint8_t, 37> title{};
        title.fill('x');
        if (c.markerPosition > 0) title[static_cast<size_t>(c.markerPosition - 1)] = mv::kTitleMarker;
        EXPECT_EQ(mv::TitleLevel(title), c.level) << c.markerPosition;
    }
    std::array<uint8_t, 37> twice{};
    twice[5] = mv::kTitleMarker;
    twice[9] = mv::kTitleMarker;
    EXPECT_EQ(mv::TitleLevel(twice), 2);

    mv::ArchiveEntry plain;
    const std::string text = "Ohne Marke";
    std::copy(text.begin(), text.end(), plain.title.begin());
    EXPECT_EQ(mv::TitleText(plain), "Ohne Marke");
}

TEST(Catalogue, RawTitlesKeepTheirBytes) {
    Rig rig;
    ArchiveBuilder b = mvtest::StandardArchive();
    b.entries = {{0, "", "", {}, "", std::string("\x9B") + "Marke an 1"},
                 {0, "", "", {}, "", std::string("     \x9B") + "Marke an 6"},
                 {0, "", "", {}, "", "keine Marke"}};
    rig.Load(b.Build());
    const auto& d = rig.p.archive.directory;
    EXPECT_EQ(d[0].level, 255);
    EXPECT_EQ(d[1].level, 2);
    EXPECT_EQ(d[2].level, 255);
    EXPECT_EQ(mv::TitleText(d[1]), "Marke an 6");
}

TEST(Catalogue, SingleEntryStartsExpanded) {
    Rig rig;
    ArchiveBuilder b = mvtest::StandardArchive();
    b.entries = {{0, "Nur eins", "", {}, "", ""}};
    rig.Load(b.Build());
    EXPECT_EQ(rig.p.archive.lastEntryIndex, 0);
    ASSERT_EQ(rig.p.archive.directory.size(), 25u);
    EXPECT_EQ(rig.p.archive.directory[0].expanded, 1);
    EXPECT_EQ(mv::TitleText(rig.p.archive.directory[0]), "Nur eins");
}

TEST(Catalogue, CountsTheFileCannotHoldAreCut) {
    struct Case {
        int16_t stored;
        int16_t loaded;
    };
    // The catalogue of three records is the archive's last block: anything beyond them is not there.
    for (const Case c : {Case{-1, 0}, Case{-32768, 0}, Case{32767, 2}, Case{3, 2}, Case{1, 1}}) {
        Rig rig;
        ArchiveBuilder b = mvtest::StandardArchive();
        b.entries = {{0, "A", "", {}, "", ""}, {1, "B", "", {}, "", ""}, {1, "C", "", {}, "", ""}};
        rig.Load(WithCatalogueCount(b.Build(), c.stored));
        const mv::Archive& a = rig.p.archive;
        EXPECT_EQ(a.lastEntryIndex, c.loaded) << c.stored;
        ASSERT_EQ(a.directory.size(), static_cast<size_t>(c.loaded + 25)) << c.stored;
        EXPECT_EQ(a.directory[0].expanded, 1);
        EXPECT_EQ(mv::TitleText(a.directory[static_cast<size_t>(c.loaded)]),
                  std::string(1, static_cast<char>('A' + c.loaded)));
    }
}

} // namespace
