#include "archive/archive.hpp"
#include "archive/picture.hpp"
#include "export/pcx_writer.hpp"
#include "platform/cp437.hpp"
#include "platform/files.hpp"
#include "platform/vga.hpp"
#include "support/archive_builder.hpp"
#include "support/rig.hpp"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

using namespace mv::cp437_literals;

namespace {

using mvtest::Rig;

constexpr uint8_t kMarker = 0xC5;

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

// A header of W x H with the test palette and marker, followed by the coded rows as given.
std::string Block(int width, int height, const std::string& coded, uint8_t marker = kMarker) {
    return mvtest::PictureBlockBytes(static_cast<uint8_t>(width), static_cast<int16_t>(height),
                                     mvtest::TestPalette(), marker, {}) +
           coded;
}

// Loads an archive whose last bytes are the picture block, so that a short block ends the file.
int32_t LoadPicture(Rig& rig, const std::string& block) {
    mvtest::ArchiveBuilder b = mvtest::StandardArchive();
    b.entries = {{0, "Bild", "BILD.PCX", {}, block, ""}};
    rig.Load(b.Build());
    return rig.p.archive.directory[0].dataPosition;
}

uint8_t PlaneByte(const Rig& rig, int plane, int row, int column) {
    return rig.m.vga.planes[static_cast<size_t>(plane)][static_cast<size_t>(80 * row + column)];
}

void FillScreen(Rig& rig, uint8_t value) {
    mv::SetPlaneMask(rig.m, 15);
    mv::FillBytes(rig.m, 0, value, mv::kPlaneSize);
}

bool ScreenIs(const Rig& rig, uint8_t value) {
    for (const auto& plane : rig.m.vga.planes)
        for (uint8_t b : plane)
            if (b != value) return false;
    return true;
}

TEST(PictureHeader, LargestPictureDecodesAndOneMoreEndsTheRun) {
    {
        Rig rig;
        const int32_t at = LoadPicture(rig, mvtest::SolidPicture(80, 480, 5, mvtest::TestPalette()));
        EXPECT_FALSE(rig.Run([&] { mv::PcxDecoderAt(rig.p, 0, 0, at, mv::PictureColours::Keep); }));
        EXPECT_EQ(rig.m.vga.mode, mv::DisplayMode::Graphics);
        EXPECT_EQ(mv::PixelColour(rig.m.vga, 0, 0), 5);
        EXPECT_EQ(mv::PixelColour(rig.m.vga, 639, 479), 5);
        EXPECT_EQ(mv::PixelColour(rig.m.vga, 320, 240), 5);
    }
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{81, 1}, Case{1, 481}, Case{255, 0}, Case{0, 32767}}) {
        Rig rig;
        const int32_t at = LoadPicture(rig, Block(c.width, c.height, std::string(64, '\x01')));
        const auto end = rig.Run([&] { mv::PcxDecoderAt(rig.p, 0, 0, at, mv::PictureColours::Keep); });
        EXPECT_EQ(end, mv::ProgramEnd::Why::Error) << c.width << "x" << c.height;
        EXPECT_EQ(rig.m.vga.mode, mv::DisplayMode::Text);
        EXPECT_NE(rig.m.console.transcript.find("Datendatei zerstört!"_cp437), std::string::npos);
    }
}

TEST(PictureHeader, NegativePlaceIsCentredAndWrittenBack) {
    struct Case {
        int width, height;
        int16_t x, y;
        int16_t placedX, placedY;
    };
    for (const Case c :
         {Case{50, 300, -1, -1, 15, 90}, Case{51, 301, -5, -300, 15, 90}, Case{80, 480, -1, -1, 0, 0},
          Case{20, 40, 3, 7, 3, 7}, Case{50, 300, -1, 0, 15, 0}}) {
        Rig rig;
        const int32_t at =
            LoadPicture(rig, mvtest::SolidPicture(static_cast<uint8_t>(c.width),
                                                  static_cast<int16_t>(c.height), 15, mvtest::TestPalette()));
        int16_t x = c.x, y = c.y;
        mv::PcxDecoder(rig.p, x, y, at, mv::PictureColours::Keep);
        EXPECT_EQ(x, c.placedX);
        EXPECT_EQ(y, c.placedY);
        const int left = 8 * c.placedX, right = 8 * (c.placedX + c.width) - 1;
        const int top = c.placedY, bottom = c.placedY + c.height - 1;
        EXPECT_EQ(mv::PixelColour(rig.m.vga, left, top), 15);
        EXPECT_EQ(mv::PixelColour(rig.m.vga, right, bottom), 15);
        if (left > 0) { EXPECT_EQ(mv::PixelColour(rig.m.vga, left - 1, top), 0); }
        if (top > 0) { EXPECT_EQ(mv::PixelColour(rig.m.vga, left, top - 1), 0); }
        if (right < 639) { EXPECT_EQ(mv::PixelColour(rig.m.vga, right + 1, bottom), 0); }
        if (bottom < 479) { EXPECT_EQ(mv::PixelColour(rig.m.vga, right, bottom + 1), 0); }
    }
}

TEST(PictureTokens, RunsAndLiterals) {
    const int M = kMarker;
    struct Case {
        const char* what;
        int width;
        std::string plane0;   // the coded plane-0 row
        std::string expected; // bytes from column 0 on
    };
    const Case cases[] = {
        {"empty run", 2, Bytes({M, 0, 0x77, 0x0A, 0x0B}), Bytes({0x0A, 0x0B, 0})},
        {"marker byte", 1, Bytes({M, 1, M}), Bytes({M, 0})},
        {"run", 3, Bytes({M, 3, 0x5A}), Bytes({0x5A, 0x5A, 0x5A, 0})},
        {"largest run", 80, Bytes({M, 80, 0x3C}), std::string(80, '\x3C')},
        {"run and literal", 4, Bytes({0x01, M, 2, 0x02, 0x03}), Bytes({0x01, 0x02, 0x02, 0x03, 0})},
        {"run past the row", 2, Bytes({0x09, M, 4, 0x66}), Bytes({0x09, 0x66, 0x66, 0x66, 0x66, 0})},
        {"no width", 0, Bytes({0x44}), Bytes({0x44, 0})},
    };
    for (const Case& c : cases) {
        Rig rig;
        std::string coded = c.plane0;
        for (int plane = 1; plane < 4; ++plane)
            coded += Bytes({M, static_cast<int>(std::max(c.width, 1)), 0x10 * plane});
        const int32_t at = LoadPicture(rig, Block(c.width, 1, coded));
        mv::PcxDecoderAt(rig.p, 0, 0, at, mv::PictureColours::Keep);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(PlaneByte(rig, 0, 0, static_cast<int>(i)), static_cast<uint8_t>(c.expected[i]))
                << c.what << " column " << i;
        // The next plane row starts with the next token.
        for (int plane = 1; plane < 4; ++plane)
            EXPECT_EQ(PlaneByte(rig, plane, 0, 0), 0x10 * plane) << c.what << " plane " << plane;
        EXPECT_EQ(rig.m.vga.planeMask, 15);
    }
}

// The fuzzers' seeds store the test pictures in runs; the screen must not tell the two apart.
TEST(PictureTokens, SolidPictureInRunsShowsAsTheOneStoredByteForByte) {
    const mv::PaletteTable palette = mvtest::TestPalette();
    for (const auto& [width, height, colour] :
         {std::tuple{80, 480, 9}, {40, 200, 5}, {2, 3, 15}, {1, 2, 6}}) {
        const auto w = static_cast<uint8_t>(width);
        const auto h = static_cast<int16_t>(height);
        const auto c = static_cast<uint8_t>(colour);
        const std::string literal = mvtest::SolidPicture(w, h, c, palette);
        const std::string runs = mvtest::SolidPicture(w, h, c, palette, mvtest::PictureCoding::Runs);
        Rig a, b;
        mv::PcxDecoderAt(a.p, 0, 0, LoadPicture(a, literal), mv::PictureColours::Keep);
        mv::PcxDecoderAt(b.p, 0, 0, LoadPicture(b, runs), mv::PictureColours::Keep);
        EXPECT_EQ(a.m.vga.planes, b.m.vga.planes) << width << " x " << height;
        EXPECT_EQ(mv::PixelColour(b.m.vga, 8 * width - 1, height - 1), colour) << width << " x " << height;
        if (width > 4) { EXPECT_LT(runs.size(), literal.size() / 4) << width << " x " << height; }
    }
}

TEST(PictureTokens, PlanesAreWrittenInOrderThroughTheirMasks) {
    Rig rig;
    std::string coded;
    for (int row = 0; row < 2; ++row)
        for (int plane = 0; plane < 4; ++plane) coded += Bytes({0x80 >> plane, row + 1});
    const int32_t at = LoadPicture(rig, Block(2, 2, coded));
    mv::PcxDecoderAt(rig.p, 10, 100, at, mv::PictureColours::Keep);
    for (int row = 0; row < 2; ++row)
        for (int plane = 0; plane < 4; ++plane) {
            EXPECT_EQ(PlaneByte(rig, plane, 100 + row, 10), 0x80 >> plane);
            EXPECT_EQ(PlaneByte(rig, plane, 100 + row, 11), row + 1);
        }
    // Pixel (80 + p, 100) has only plane p set.
    for (int plane = 0; plane < 4; ++plane)
        EXPECT_EQ(mv::PixelColour(rig.m.vga, 80 + plane, 100), 1 << plane);
}

TEST(PicturePalette, TakenOnlyOnRequestAndNeverShown) {
    Rig rig;
    const int32_t at = LoadPicture(rig, Block(10, 0, ""));
    FillScreen(rig, 0x5A);
    mv::PaletteTable before{};
    before[0] = {1, 2, 3};
    rig.p.palette = before;
    const auto dac = rig.m.vga.dac;

    mv::PcxDecoderAt(rig.p, 0, 0, at, mv::PictureColours::Keep);
    EXPECT_EQ(rig.p.palette, before);
    mv::PcxDecoderAt(rig.p, 0, 0, at, mv::PictureColours::Load);
    EXPECT_EQ(rig.p.palette, mvtest::TestPalette());
    EXPECT_EQ(rig.m.vga.dac, dac);
    // H = 0 and a negative H write nothing.
    EXPECT_TRUE(ScreenIs(rig, 0x5A));
    const int32_t negative = LoadPicture(rig, Block(10, -3, std::string(40, '\x01')));
    FillScreen(rig, 0x5A);
    mv::PcxDecoderAt(rig.p, 0, 0, negative, mv::PictureColours::Keep);
    EXPECT_TRUE(ScreenIs(rig, 0x5A));
    EXPECT_EQ(rig.m.vga.planeMask, 15);
}

TEST(PictureChunks, PictureAcrossManyChunksDecodesAsOnePiece) {
    // Random rows with runs at every alignment, so tokens meet the chunk boundaries in all ways.
    std::mt19937 random(7);
    const int width = 80, height = 480;
    std::string coded;
    std::vector<std::array<uint8_t, 80>> expected(static_cast<size_t>(height * 4));
    for (auto& planeRow : expected) {
        int col = 0;
        while (col < width) {
            const int kind = static_cast<int>(random() % 4);
            const auto value = static_cast<uint8_t>(random() % 256);
            if (kind == 0) {
                const int n = std::min(width - col, 1 + static_cast<int>(random() % 12));
                coded += Bytes({kMarker, n, value});
                for (int i = 0; i < n; ++i) planeRow[static_cast<size_t>(col++)] = value;
            } else if (value == kMarker) {
                coded += Bytes({kMarker, 1, kMarker});
                planeRow[static_cast<size_t>(col++)] = kMarker;
            } else {
                coded += static_cast<char>(value);
                planeRow[static_cast<size_t>(col++)] = value;
            }
        }
    }
    ASSERT_GT(coded.size(), 10u * 8000u);
    Rig rig;
    const int32_t at = LoadPicture(rig, Block(width, height, coded));
    mv::PcxDecoderAt(rig.p, 0, 0, at, mv::PictureColours::Keep);
    for (int row = 0; row < height; ++row)
        for (int plane = 0; plane < 4; ++plane)
            for (int col = 0; col < width; ++col)
                ASSERT_EQ(PlaneByte(rig, plane, row, col),
                          expected[static_cast<size_t>(row * 4 + plane)][col])
                    << "row " << row << " plane " << plane << " column " << col;
}

TEST(PictureFaults, CountAboveEightyBeepsAndKeepsWhatWasDrawn) {
    Rig rig;
    const int M = kMarker;
    std::string coded;
    for (int row = 0; row < 2; ++row) coded += Bytes({0x01, 0x01, 0x01, 0x01});
    coded += Bytes({0x05, M, 81, 0x07, 0x08, 0x08, 0x08});
    coded += Bytes({0x09, 0x09, 0x09, 0x09});
    const int32_t at = LoadPicture(rig, Block(1, 4, coded));
    FillScreen(rig, 0xAA);
    EXPECT_FALSE(rig.Run([&] { mv::PcxDecoderAt(rig.p, 0, 0, at, mv::PictureColours::Keep); }));
    for (int plane = 0; plane < 4; ++plane) {
        EXPECT_EQ(PlaneByte(rig, plane, 0, 0), 0x01);
        EXPECT_EQ(PlaneByte(rig, plane, 1, 0), 0x01);
        EXPECT_EQ(PlaneByte(rig, plane, 2, 0), plane == 0 ? 0x05 : 0xAA);
        EXPECT_EQ(PlaneByte(rig, plane, 3, 0), 0xAA);
        EXPECT_EQ(PlaneByte(rig, plane, 0, 1), 0xAA);
    }
    ASSERT_EQ(rig.host.tones.size(), 1u);
    EXPECT_EQ(rig.host.tones[0].tone_hz, 800);
    EXPECT_EQ(rig.m.vga.planeMask, 15);
    EXPECT_EQ(rig.m.vga.mode, mv::DisplayMode::Graphics);
}

TEST(PictureFaults, DataEndingEarlyStopsWhereItEnds) {
    const int M = kMarker;
    struct Case {
        const char* what;
        std::string coded;
        int row1plane0; // the byte at row 1, plane 0, column 0 afterwards
    };
    const Case cases[] = {
        {"inside a row", Bytes({1, 1, 2, 2, 3, 3, 4, 4, 0x21}), 0x21},
        {"after a marker", Bytes({1, 1, 2, 2, 3, 3, 4, 4, M}), 0xAA},
        {"after a count", Bytes({1, 1, 2, 2, 3, 3, 4, 4, M, 2}), 0xAA},
        {"nothing at all", "", 0xAA},
    };
    for (const Case& c : cases) {
        Rig rig;
        const int32_t at = LoadPicture(rig, Block(2, 3, c.coded));
        FillScreen(rig, 0xAA);
        EXPECT_FALSE(rig.Run([&] { mv::PcxDecoderAt(rig.p, 0, 0, at, mv::PictureColours::Keep); })) << c.what;
        if (!c.coded.empty()) {
            for (int plane = 0; plane < 4; ++plane)
                EXPECT_EQ(PlaneByte(rig, plane, 0, 1), plane + 1) << c.what;
        }
        EXPECT_EQ(PlaneByte(rig, 0, 1, 0), c.row1plane0) << c.what;
        EXPECT_EQ(PlaneByte(rig, 0, 1, 1), 0xAA) << c.what;
        EXPECT_EQ(PlaneByte(rig, 1, 1, 0), 0xAA) << c.what;
        EXPECT_EQ(PlaneByte(rig, 0, 2, 0), 0xAA) << c.what;
        EXPECT_TRUE(rig.host.tones.empty());
        EXPECT_EQ(rig.m.vga.planeMask, 15);
    }
}

TEST(PictureFaults, PositionsOutsideTheFileDrawNothing) {
    Rig rig;
    LoadPicture(rig, Block(2, 2, std::string(16, '\x01')));
    FillScreen(rig, 0x5A);
    for (int32_t at : {-1, -1000000, INT32_MAX, 1 << 30}) {
        EXPECT_FALSE(rig.Run([&] { mv::PcxDecoderAt(rig.p, -1, -1, at, mv::PictureColours::Load); })) << at;
        EXPECT_TRUE(ScreenIs(rig, 0x5A)) << at;
    }
}

TEST(PictureExport, RefusesHeadersItCannotExportBeforeReadingARow) {
    // Wide rows of long runs would pass the row buffer if the writer read them.
    const std::string runs = Bytes({kMarker, 255, 7, kMarker, 255, 7});
    const struct {
        int width, height;
        bool exported;
    } cases[] = {{80, 1, true}, {81, 1, false}, {255, 4, false}, {10, 0, false}, {10, 481, false}};
    for (const auto& c : cases) {
        Rig rig;
        std::string coded;
        for (int i = 0; i < 4 * c.height && i < 2000; ++i) coded += runs;
        const int32_t at = LoadPicture(rig, Block(c.width, c.height, coded));
        mv::OutputFile out;
        ASSERT_TRUE(mv::CreateOutputFile(rig.m, "BILD.PCX", out));
        EXPECT_EQ(mv::PcxWriter(rig.p, at, out), c.exported) << c.width << " x " << c.height;
        mv::DiscardOutputFile(out);
    }
}

} // namespace
