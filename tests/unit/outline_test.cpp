#include "archive/archive.hpp"
#include "program.hpp"
#include "run/outline.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using mv::EntryAtPosition;
using mv::LastVisiblePosition;
using mv::ToggleNode;

// A catalogue in outline order from the levels of its entries, with the 24 blank filler rows.
struct Outline {
    mv::Machine m;
    mv::Program p{m};
    mv::Archive& a = p.archive;

    explicit Outline(const std::vector<int>& levels) {
        for (int level : levels) {
            mv::ArchiveEntry e;
            e.level = static_cast<uint8_t>(level);
            a.directory.push_back(e);
        }
        a.lastEntryIndex = static_cast<int16_t>(levels.size() - 1);
        a.directory.resize(levels.size() + mv::kFillerRows);
        a.directory[0].expanded = 1;
    }
    uint8_t& Expanded(int e) { return a.directory[static_cast<size_t>(e)].expanded; }
};

// The root, `leaves` leaves of level 1, and after leaf `at` a node with `children` children of level 2.
std::vector<int> LongList(int leaves, int at, int children) {
    std::vector<int> levels{0};
    for (int i = 1; i <= leaves; ++i) {
        levels.push_back(1);
        if (i == at)
            for (int c = 0; c < children; ++c) levels.push_back(2);
    }
    return levels;
}

TEST(Outline, VisibleStepsSkipCollapsedDescendants) {
    //           0  1  2  3  4  5  6
    Outline o({0, 1, 2, 3, 2, 1, 1});
    EXPECT_EQ(LastVisiblePosition(o.a), 3); // root and the three entries of level 1
    EXPECT_EQ(EntryAtPosition(o.a, 0, 0), 0);
    EXPECT_EQ(EntryAtPosition(o.a, 0, 1), 1);
    EXPECT_EQ(EntryAtPosition(o.a, 0, 2), 5);
    EXPECT_EQ(EntryAtPosition(o.a, 1, 2), 6);
    EXPECT_EQ(EntryAtPosition(o.a, 2, 1), 6);
    EXPECT_EQ(EntryAtPosition(o.a, -3, 1), 1); // counts of 0 or less take no step
    EXPECT_EQ(EntryAtPosition(o.a, 1, -1), 1);
    EXPECT_EQ(EntryAtPosition(o.a, 3, 1), 7); // past the end: the first filler
    EXPECT_EQ(EntryAtPosition(o.a, 3, 24), 30);

    o.Expanded(1) = 1;
    EXPECT_EQ(LastVisiblePosition(o.a), 5);
    EXPECT_EQ(EntryAtPosition(o.a, 0, 3), 4); // the grandchild 3 stays hidden under its collapsed parent
    o.Expanded(2) = 1;
    EXPECT_EQ(EntryAtPosition(o.a, 0, 3), 3);
    EXPECT_TRUE(mv::HasChildren(o.a, 1));
    EXPECT_FALSE(mv::HasChildren(o.a, 4));
    EXPECT_FALSE(mv::HasChildren(o.a, 6)); // the filler after the last entry has level 0
}

TEST(Outline, ExpandingScrollsJustFarEnoughForTheChildren) {
    struct Case {
        int row, children;
        int16_t wantTop, wantRow;
    };
    for (const Case c : {Case{3, 5, 0, 3}, Case{20, 10, 6, 14}, Case{10, 30, 10, 0}, Case{24, 1, 1, 23}}) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << ", " << c.children << " children");
        // The node sits at position c.row with the window at the top of a long list.
        Outline o(LongList(60, c.row, c.children));
        int16_t row = static_cast<int16_t>(c.row), top = 0;
        ToggleNode(o.p, static_cast<int16_t>(c.row), row, top, 0);
        EXPECT_EQ(o.Expanded(c.row), 1);
        EXPECT_EQ(top, c.wantTop);
        EXPECT_EQ(row, c.wantRow);
        EXPECT_EQ(EntryAtPosition(o.a, top, row), c.row); // the node stays selected
        const int shown = std::min(c.children, 24 - row);
        for (int k = 1; k <= shown; ++k)
            EXPECT_EQ(EntryAtPosition(o.a, top, static_cast<int16_t>(row + k)), c.row + k);
    }
}

TEST(Outline, ExpandingInAShortOutlineDoesNotScroll) {
    Outline o({0, 1, 1, 2, 2, 2});
    int16_t row = 2, top = 0;
    ToggleNode(o.p, 2, row, top, 0);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(LastVisiblePosition(o.a), 5);
}

TEST(Outline, ExpandingCountsOnlyDirectChildren) {
    // Node 15 with 20 children, the first of them holding 10 grandchildren that were shown before.
    std::vector<int> levels{0};
    for (int i = 0; i < 15; ++i) levels.push_back(1);
    levels.push_back(2);
    for (int g = 0; g < 10; ++g) levels.push_back(3);
    for (int c = 1; c < 20; ++c) levels.push_back(2);
    for (int i = 0; i < 30; ++i) levels.push_back(1);
    Outline o(levels);
    o.Expanded(16) = 1;
    int16_t row = 10, top = 5;
    ASSERT_EQ(EntryAtPosition(o.a, top, row), 15);
    ToggleNode(o.p, 15, row, top, 5);
    EXPECT_EQ(top, 11); // 20 children counted: 10 + 20 - 24 = 6 rows
    EXPECT_EQ(row, 4);
    EXPECT_EQ(EntryAtPosition(o.a, top, row), 15);
    EXPECT_EQ(EntryAtPosition(o.a, top, 5), 16);
    EXPECT_EQ(EntryAtPosition(o.a, top, 6), 17); // the grandchildren appear too
}

TEST(Outline, CollapsingAtTheEndPullsTheWindowUp) {
    Outline o(LongList(40, 30, 5));
    o.Expanded(30) = 1;
    o.Expanded(31) = 1; // a child's flag, reset with its parent
    ASSERT_EQ(LastVisiblePosition(o.a), 45);
    int16_t top = 21, row = 9; // window on positions 21..45, the node on row 9
    ASSERT_EQ(EntryAtPosition(o.a, top, row), 30);
    ToggleNode(o.p, 30, row, top, 21);
    EXPECT_EQ(LastVisiblePosition(o.a), 40);
    EXPECT_EQ(top, 16);
    EXPECT_EQ(row, 14);
    EXPECT_EQ(EntryAtPosition(o.a, top, row), 30);
    EXPECT_EQ(o.Expanded(30), 0);
    EXPECT_EQ(o.Expanded(31), 0);
}

TEST(Outline, CollapsingNeverMovesTheWindowAboveTheStart) {
    Outline o(LongList(10, 3, 20));
    o.Expanded(3) = 1;
    int16_t top = 3, row = 0;
    ToggleNode(o.p, 3, row, top, 3);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(EntryAtPosition(o.a, top, row), 3);
}

TEST(Outline, CollapsingTheRootLeavesOneVisibleEntry) {
    Outline o(LongList(40, 0, 0));
    int16_t top = 0, row = 0;
    ToggleNode(o.p, 0, row, top, 0);
    EXPECT_EQ(LastVisiblePosition(o.a), 0);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(row, 0);
    for (int16_t r = 1; r < 25; ++r) EXPECT_GT(EntryAtPosition(o.a, 0, r), o.a.lastEntryIndex);
}

TEST(Outline, TogglingALeafOnlyFlipsItsFlag) {
    Outline o(LongList(40, 0, 0));
    int16_t top = 16, row = 24; // the window ends on the last entry, which is selected
    for (int flag : {1, 0}) {
        ToggleNode(o.p, 40, row, top, 16);
        EXPECT_EQ(o.Expanded(40), flag);
        EXPECT_EQ(top, 16);
        EXPECT_EQ(row, 24);
    }
}

} // namespace
