/*
 * Checks which screen rows count as changed after memory writes, drawing calls and colour register
 * changes, and in one test which columns of them. Most of the row tests follow one path: a fresh
 * machine gets a known picture, the rows changed so far are taken and dropped, the operation runs,
 * and a second take shows what it alone touched. Taking has two effects the tests depend on: it
 * starts a new round, and it brings the index mirror in line with the planes. The last two tests
 * stand apart and cover the conversion of colour indices to pixels and the arithmetic of fitting
 * 480 rows into a window.
 */
#include "platform/picture_fit.hpp"
#include "platform/pixel_rows.hpp"
#include "platform/planar.hpp"
#include "platform/vga.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Rows = std::bitset<mv::kScreenHeight>;

// Both ends are included, so Span(50, 50) is the single row 50. A last row below the first gives
// an empty set, and a row outside the screen makes set() throw.
Rows Span(int first, int last) {
    Rows r;
    for (int y = first; y <= last; ++y) r.set(static_cast<size_t>(y));
    return r;
}

// Turns the set into runs such as "50 101-119", so a failed comparison shows row ranges instead of
// 480 bits. The empty set becomes "none".
std::string Describe(const Rows& rows) {
    std::string s;
    for (int y = 0; y < mv::kScreenHeight;) {
        if (!rows.test(static_cast<size_t>(y))) {
            ++y;
            continue;
        }
        // Grows to the last row of the run. The bound is tested first because test() throws for an
        // index of 480.
        int end = y;
        while (end + 1 < mv::kScreenHeight && rows.test(static_cast<size_t>(end + 1))) ++end;
        s += (s.empty() ? "" : " ") + std::to_string(y) + (end > y ? "-" + std::to_string(end) : "");
        y = end + 1;
    }
    return s.empty() ? "none" : s;
}

// A screen whose rows 100-119 hold colour 5 only, rows 200-209 colours 9 and 0, every other row 0.
void PrepareScreen(mv::Machine& m) {
    mv::SetGraphicsMode(m);
    mv::FillBox(m, 0, 100, 639, 119, 5);
    mv::FillBox(m, 0, 200, 319, 209, 9);
    // Drops the changes made by the setup itself. Without this take every case would report rows 0
    // to 479, since switching to graphics marks the whole screen.
    mv::TakeChangedRows(m.vga);
}

// The expected set is compared whole, so a row reported too many fails a case just as a missing
// one does.
struct RowCase {
    const char* what;
    std::function<void(mv::Machine&)> operation;
    Rows changed; // exactly these rows, no others
};

TEST(ChangedRows, EachOperationChangesExactlyTheRowsItTouches) {
    // All zero, and rows 60 and 61 are black already: the case using it shows that a write counts
    // because it was made, not because a pixel looks different.
    const uint8_t bytes[20] = {};
    // Byte offsets are 80 to a row. The write at 80 * 60 + 70 puts ten bytes at the end of row 60
    // and ten at the start of row 61. The two boxes from row 470 to 490 differ in their left side:
    // at -5 both sides lie off the screen and the top edge alone counts, while at 5 the left side
    // also brings in the rows down to 479.
    const std::vector<RowCase> cases = {
        {"byte write", [](mv::Machine& m) { mv::WriteByte(m, 80 * 50 + 3, 0xFF); }, Span(50, 50)},
        {"bytes across a row end", [&](mv::Machine& m) { mv::WriteBytes(m, 80 * 60 + 70, bytes, 20); },
         Span(60, 61)},
        {"byte fill of three rows", [](mv::Machine& m) { mv::FillBytes(m, 80 * 300, 0xAA, 240); },
         Span(300, 302)},
        {"byte outside the screen", [](mv::Machine& m) { mv::WriteByte(m, -1, 0xFF); }, Rows{}},
        {"box outline", [](mv::Machine& m) { mv::DrawBox(m, 10, 20, 30, 25, 3); }, Span(20, 25)},
        {"dotted box: rows where the dots miss both sides stay",
         [](mv::Machine& m) { mv::DrawBox(m, 10, 20, 30, 25, 3, 0xAAAA); },
         Span(20, 20) | Span(22, 22) | Span(24, 25)},
        {"box with only its top on the screen", [](mv::Machine& m) { mv::DrawBox(m, -5, 470, 700, 490, 3); },
         Span(470, 470)},
        {"box over the bottom edge", [](mv::Machine& m) { mv::DrawBox(m, 5, 470, 700, 490, 3); },
         Span(470, 479)},
        {"filled box", [](mv::Machine& m) { mv::FillBox(m, 5, 40, 6, 44, 2); }, Span(40, 44)},
        {"filled box off the screen", [](mv::Machine& m) { mv::FillBox(m, 0, 500, 10, 520, 2); }, Rows{}},
        {"horizontal line", [](mv::Machine& m) { mv::DrawLine(m, 0, 7, 639, 7, 1); }, Span(7, 7)},
        {"steep line", [](mv::Machine& m) { mv::DrawLine(m, 0, 10, 20, 30, 1); }, Span(10, 30)},
        {"line above the screen", [](mv::Machine& m) { mv::DrawLine(m, 0, -10, 5, -2, 1); }, Rows{}},
        {"register of a colour in one band",
         [](mv::Machine& m) {
             mv::SetColourRegister(m, 5, {1, 2, 3});
         },
         Span(100, 119)},
        {"register of a colour beside black",
         [](mv::Machine& m) {
             // Colour 9 covers just the left half of its rows, yet each of them counts as changed.
             mv::SetColourRegister(m, 9, {1, 2, 3});
         },
         Span(200, 209)},
        {"register of black",
         [](mv::Machine& m) {
             // Rows 200 to 209 are included because their right half is black. Only 100 to 119
             // hold no black pixel.
             mv::SetColourRegister(m, 0, {1, 2, 3});
         },
         Span(0, 99) | Span(120, 479)},
        {"register of a colour no row holds",
         [](mv::Machine& m) {
             mv::SetColourRegister(m, 12, {1, 2, 3});
         },
         Rows{}},
        {"register set to its own value",
         [](mv::Machine& m) { mv::SetColourRegister(m, 5, mv::GetColourRegister(m, 5)); }, Rows{}},
        {"switch to the console", [](mv::Machine& m) { mv::SetTextMode(m); }, Span(0, 479)},
        {"switch to graphics", [](mv::Machine& m) { mv::SetGraphicsMode(m); }, Span(0, 479)},
        {"clear", [](mv::Machine& m) { mv::ClearGraphics(m); }, Span(0, 479)},
    };
    for (const RowCase& c : cases) {
        mv::Machine m;
        PrepareScreen(m);
        c.operation(m);
        const Rows changed = mv::TakeChangedRows(m.vga);
        EXPECT_EQ(Describe(changed), Describe(c.changed)) << c.what;
        // The take above must have emptied the set, so a second one with nothing in between finds
        // no row.
        EXPECT_TRUE(mv::TakeChangedRows(m.vga).none()) << c.what << ": taking starts a new round";
    }
}

TEST(ChangedRows, ARegisterCountsForTheColoursARowHoldsWhenTaken) {
    mv::Machine m;
    PrepareScreen(m);
    mv::FillBox(m, 0, 50, 7, 50, 14);    // row 50 now holds 14
    mv::FillBox(m, 0, 100, 639, 100, 0); // row 100 no longer holds 5
    mv::SetColourRegister(m, 14, {1, 1, 1});
    EXPECT_EQ(Describe(mv::TakeChangedRows(m.vga)), "50 100");
    // No row is written in this round, so the result rests on the colours each row held after the
    // last take. Row 50 answers for 14, and row 100 is gone from the rows of 5 because the black
    // line replaced it.
    mv::SetColourRegister(m, 14, {2, 2, 2});
    mv::SetColourRegister(m, 5, {2, 2, 2});
    EXPECT_EQ(Describe(mv::TakeChangedRows(m.vga)), "50 101-119");
}

TEST(ChangedRows, ARegisterChangeRecoloursOnlyTheBandsOfColumnsHoldingItInThatColour) {
    // The register to change, the row to look at, and the columns expected there with a mask of
    // one bit per colour.
    struct Case {
        const char* what;
        int index;
        int row;
        mv::ColumnSpan span;
    };
    // The end column is exclusive. Spans can be wider than the pixels: colour 3 lies at 85 to 90
    // but is reported as 80 to 160, and colour 6, at both ends of its row, gives one span over the
    // gap. A row of one colour has all 16 mask bits set.
    const std::vector<Case> cases = {
        {"the only colour a row holds: every pixel of it", 5, 110, {0, 640, 0xFFFF}},
        {"a colour in the left half", 9, 205, {0, 320, 1 << 9}},
        {"black beside it, in the right half", 0, 205, {320, 640, 1 << 0}},
        {"a colour in the right half only, as the description pane", 13, 305, {320, 640, 1 << 13}},
        {"a colour in one band", 3, 400, {80, 160, 1 << 3}},
        {"a colour at both ends of a row", 6, 450, {0, 640, 1 << 6}},
    };
    for (const Case& c : cases) {
        mv::Machine m;
        PrepareScreen(m);
        mv::FillBox(m, 320, 300, 639, 310, 13);
        mv::FillBox(m, 85, 400, 90, 400, 3);
        mv::FillBox(m, 0, 450, 7, 450, 6);
        mv::FillBox(m, 632, 450, 639, 450, 6);
        mv::TakeChangedRows(m.vga);
        mv::FillBox(m, 600, 20, 601, 20, 1); // a written row changes whole, whatever it holds
        mv::SetColourRegister(m, c.index, {1, 2, 3});
        mv::ChangedColumns columns;
        // A marker no real span has. Rows that did not change must still hold it afterwards, which
        // shows that the take leaves their entries alone.
        columns.fill({-1, -1});
        const Rows changed = mv::TakeChangedRows(m.vga, &columns);
        EXPECT_TRUE(changed.test(static_cast<size_t>(c.row))) << c.what;
        EXPECT_EQ(columns[static_cast<size_t>(c.row)], c.span) << c.what;
        EXPECT_EQ(columns[20], (mv::ColumnSpan{0, 640})) << c.what;
        for (size_t y = 0; y < mv::kScreenHeight; ++y) {
            if (changed.test(y)) continue;
            EXPECT_EQ(columns[y], (mv::ColumnSpan{-1, -1})) << c.what << ": row " << y;
        }
    }
}

TEST(ChangedRows, TakingTheRowsBringsTheIndexMirrorUpToDate) {
    mv::Machine m;
    mv::SetGraphicsMode(m);
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<uint8_t> bytes(300);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    // Each of the 16 plane masks gets its own stripe of 25 rows, the last starting at row 375. The
    // writes start at odd byte offsets and run across row ends: 300 bytes from offset 11 reach
    // into the fourth row.
    for (int mask = 0; mask < 16; ++mask) {
        mv::SetPlaneMask(m, static_cast<uint8_t>(mask));
        mv::WriteBytes(m, 80 * (mask * 25) + 11, bytes.data(), bytes.size());
        mv::FillBytes(m, 80 * (mask * 25 + 7) + 3, static_cast<uint8_t>(0x5A + mask), 90);
        mv::WriteByte(m, 80 * (mask * 25 + 12), static_cast<uint8_t>(mask * 17));
    }
    mv::SetPlaneMask(m, 15);
    mv::DrawLine(m, 3, 2, 600, 470, 11);
    mv::DrawLine(m, 5, 300, 630, 300, 6);
    mv::DrawBox(m, 13, 17, 401, 333, 9, 0xF0F0);
    mv::FillBox(m, 77, 90, 81, 400, 4);
    mv::FillBox(m, 100, 120, 500, 121, 13);
    // The returned rows are not needed here. The call is made because it updates the mirror that
    // the loop below compares with the planes pixel by pixel.
    mv::TakeChangedRows(m.vga);
    for (int y = 0; y < mv::kScreenHeight; ++y)
        for (int x = 0; x < mv::kScreenWidth; ++x)
            ASSERT_EQ(m.vga.indices[static_cast<size_t>(y * mv::kScreenWidth + x)],
                      mv::PixelColour(m.vga, x, y))
                << x << "," << y;
}

TEST(PixelRows, EveryPixelComesFromTheTableInEachWidth) {
    std::array<uint32_t, 16> pixels{};
    // The four bytes of each value differ, the first being 0xA4020304, so a swapped or dropped
    // byte shows.
    for (size_t i = 0; i < 16; ++i) pixels[i] = 0x01020304u * static_cast<uint32_t>(i + 1) ^ 0xA5000000u;
    std::mt19937 random(3);
    std::vector<uint8_t> indices(640);
    for (auto& i : indices) i = static_cast<uint8_t>(random() & 15);
    for (int bytes : {1, 2, 3, 4}) {
        const mv::PixelTable table = mv::MakePixelTable(pixels, bytes);
        // 37 and 3 are not multiples of 8 or 16, so a conversion that works in groups has to
        // finish a partial one.
        for (int count : {640, 37, 16, 3}) {
            // The eight spare bytes keep the check behind the row inside the buffer even for 640
            // pixels of 4 bytes.
            std::vector<uint8_t> out(static_cast<size_t>(640 * 4 + 8), 0xEE);
            mv::IndicesToPixels(indices.data(), count, table, out.data());
            for (int x = 0; x < count; ++x) {
                uint32_t value = 0;
                for (int b = 0; b < bytes; ++b)
                    value |= uint32_t{out[static_cast<size_t>(x * bytes + b)]} << (8 * b);
                // Four bytes are handled apart because shifting a 32-bit value by 32 is undefined.
                // For three bytes the mask is 0xFFFFFF.
                const uint32_t want =
                    bytes == 4 ? pixels[indices[static_cast<size_t>(x)]]
                               : pixels[indices[static_cast<size_t>(x)]] & ((1u << (8 * bytes)) - 1);
                ASSERT_EQ(value, want) << bytes << " bytes, " << count << " pixels, pixel " << x;
            }
            EXPECT_EQ(out[static_cast<size_t>(count * bytes)], 0xEE) << "nothing written past the row";
        }
    }
}

TEST(Scaling, BlocksOfRowsShrinkOntoWholeRows) {
    struct Case {
        int height, factor, block;
    };
    // Each expected block is 480 divided by the greatest common divisor of 480 and the height. For
    // 768 that is 480 / 96 = 5, and 5 picture rows cover exactly 8 window rows. 767 shares no
    // divisor with 480, so the whole picture is one block.
    for (const Case c : {Case{768, 2, 5}, Case{750, 2, 16}, Case{600, 2, 4}, Case{240, 1, 2},
                         Case{767, 2, 480}, Case{1080, 3, 4}}) {
        const int block = mv::ShrinkBlock(c.height, c.factor);
        EXPECT_EQ(block, c.block) << c.height << " rows from factor " << c.factor;
        EXPECT_EQ(480 % block, 0);
        EXPECT_EQ(block * c.height % 480, 0) << "a block ends on a whole row of the window";
    }
    // 1280 by 960 is exactly twice the picture. 1366 by 768 allows 768 / 480 = 1.6, which is no
    // whole factor and gives 0, while the enlargement goes up to 2.
    EXPECT_EQ(mv::WholeFactor(mv::FitPicture(1280, 960)), 2);
    EXPECT_EQ(mv::WholeFactor(mv::FitPicture(1366, 768)), 0);
    EXPECT_EQ(mv::Enlargement(mv::FitPicture(1366, 768)), 2);
    EXPECT_EQ(mv::Enlargement(mv::FitPicture(1000, 750)), 2);
}

} // namespace
