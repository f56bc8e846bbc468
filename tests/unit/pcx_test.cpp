// The PCX run-length rule, header and colour map, byte for byte.

#include "export/pcx_writer.hpp"
#include "platform/colour.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// EncodePcxRow appends to its output, so each call here starts from an empty string.
std::vector<uint8_t> Encode(const std::vector<uint8_t>& row) {
    std::string out;
    mv::EncodePcxRow(row.data(), static_cast<int>(row.size()), out);
    return Bytes(out);
}

// Reads a little-endian word. The casts matter where char is signed: the low byte of 479 is 0xDF
// and would otherwise extend its sign over the high byte.
int U16(const std::string& s, size_t at) {
    return static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8);
}

struct RowCase {
    const char* what;
    std::vector<uint8_t> row;
    std::vector<uint8_t> coded;
};

std::vector<uint8_t> Alternating(int n) {
    std::vector<uint8_t> r;
    for (int i = 0; i < n; ++i) r.push_back(i % 2 ? 2 : 1);
    return r;
}

// A run is a count byte, 192 + n with n at most 63, and then the value. Values from 192 up would
// read as counts, so even a single one is coded as a run of one. Below 192, one or two equal bytes
// stay literal. Thus 80 zeros become runs of 63 and 17 (255, 0, 209, 0), and 65 nines become a run
// of 63 and two literals.
TEST(PcxRowCoding, Cases) {
    const RowCase cases[] = {
        {"80 zeros", std::vector<uint8_t>(80, 0), {255, 0, 209, 0}},
        {"80 alternating 1 and 2", Alternating(80), Alternating(80)},
        {"single 200 between others", {1, 200, 2}, {1, 193, 200, 2}},
        {"single 192", {192}, {193, 192}},
        {"two 191 stay literal", {191, 191}, {191, 191}},
        {"two 192 are a run", {192, 192}, {194, 192}},
        {"three 5", {7, 5, 5, 5, 7}, {7, 195, 5, 7}},
        {"64 equal bytes", std::vector<uint8_t>(64, 9), {255, 9, 9}},
        {"63 equal bytes", std::vector<uint8_t>(63, 9), {255, 9}},
        {"65 equal bytes", std::vector<uint8_t>(65, 9), {255, 9, 9, 9}},
        {"126 equal bytes", std::vector<uint8_t>(126, 0xFF), {255, 255, 255, 255}},
        {"a single byte", {0x41}, {0x41}},
    };
    for (const RowCase& c : cases) EXPECT_EQ(Encode(c.row), c.coded) << c.what;
}

TEST(PcxRowCoding, NoRunCrossesPlaneRows) {
    // Two rows that end and begin with the same value are coded one by one.
    std::string out;
    // Taken together the four sevens would make the run 196, 7; row by row they are two pairs, too
    // short to code.
    const std::vector<uint8_t> first{1, 7, 7}, second{7, 7, 2};
    mv::EncodePcxRow(first.data(), 3, out);
    mv::EncodePcxRow(second.data(), 3, out);
    EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{1, 7, 7, 7, 7, 2}));
}

TEST(PcxHeader, FullScreenPicture) {
    uint8_t palette[48];
    for (int i = 0; i < 48; ++i) palette[i] = static_cast<uint8_t>(i % 64);
    // Two values with known results: 63 widens to 255 and 32 to 130.
    palette[0] = 63;
    palette[1] = 32;
    const std::string h = mv::PcxHeader(80, 480, palette);
    ASSERT_EQ(h.size(), 128u);
    EXPECT_EQ(static_cast<uint8_t>(h[0]), 10);
    EXPECT_EQ(h[1], 2);
    EXPECT_EQ(h[2], 1);
    EXPECT_EQ(h[3], 1);
    EXPECT_EQ(U16(h, 4), 0);
    EXPECT_EQ(U16(h, 6), 0);
    // The right and bottom edges are inclusive: 80 bytes * 8 pixels - 1 = 639 and 480 - 1 = 479.
    EXPECT_EQ(U16(h, 8), 639);
    EXPECT_EQ(U16(h, 10), 479);
    EXPECT_EQ(U16(h, 12), 90);
    EXPECT_EQ(U16(h, 14), 90);
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(static_cast<uint8_t>(h[16 + static_cast<size_t>(i)]), mv::Scale6To8(palette[i])) << i;
    EXPECT_EQ(static_cast<uint8_t>(h[16]), 255);
    EXPECT_EQ(static_cast<uint8_t>(h[17]), 130);
    EXPECT_EQ(h[64], 0);
    EXPECT_EQ(h[65], 4);
    // Bytes per row of one plane; the byte at 65 gives the four planes.
    EXPECT_EQ(U16(h, 66), 80);
    EXPECT_EQ(U16(h, 68), 1);
    for (size_t i = 70; i < 128; ++i) EXPECT_EQ(h[i], 0) << i;
}

TEST(PcxHeader, SmallPicture) {
    const uint8_t palette[48] = {};
    const std::string h = mv::PcxHeader(3, 1, palette);
    // The width is given in bytes, so 3 means 24 pixels with the last at 23.
    EXPECT_EQ(U16(h, 8), 23);
    EXPECT_EQ(U16(h, 10), 0);
    EXPECT_EQ(U16(h, 66), 3);
}

// Width in bytes must be 1 to 80 and height 1 to 480; both ends are tested along with the values
// just outside.
TEST(PcxLimits, WhatCanBeShownCanBeExported) {
    EXPECT_TRUE(mv::PcxExportable(80, 480));
    EXPECT_TRUE(mv::PcxExportable(1, 1));
    EXPECT_FALSE(mv::PcxExportable(0, 10));
    EXPECT_FALSE(mv::PcxExportable(81, 10));
    EXPECT_FALSE(mv::PcxExportable(10, 0));
    EXPECT_FALSE(mv::PcxExportable(10, 481));
    EXPECT_FALSE(mv::PcxExportable(10, -1));
}

} // namespace
