/*
 * Treats the flat catalogue as a tree: the deeper entries right after an entry lie below it and
 * are hidden while its expanded flag is 0. VisibleStep walks the visible entries, and the position
 * functions count its steps. ToggleNode flips a flag and moves the scroll position to fit. The
 * level loops can run past the last entry and need a filler level that is not deeper to stop
 * there.
 */
#include "run/outline.hpp"

#include "archive/archive.hpp"
#include "layout.hpp"

#include <algorithm>

namespace mv {

namespace {

int LevelAt(const Archive& a, int e) {
    return EntryOrFiller(a, e).level;
}

} // namespace

// With levels 0, 1, 1, 0 and entry 0 collapsed, the step from 0 leads to 3; expanded, it leads to
// 1.
int VisibleStep(const Archive& a, int e) {
    const ArchiveEntry& from = EntryOrFiller(a, e);
    if (from.expanded == 0)
        while (LevelAt(a, e + 1) > from.level) ++e;
    return e + 1;
}

int16_t EntryAtPosition(const Archive& a, int16_t first, int16_t more) {
    int e = 0;
    for (int i = 0; i < first; ++i) e = VisibleStep(a, e);
    for (int i = 0; i < more; ++i) e = VisibleStep(a, e);
    return static_cast<int16_t>(e);
}

int16_t LastVisiblePosition(const Archive& a) {
    int count = 0;
    for (int e = 0; e <= a.lastEntryIndex; e = VisibleStep(a, e)) ++count;
    return static_cast<int16_t>(count - 1);
}

bool HasChildren(const Archive& a, int e) {
    return LevelAt(a, e + 1) > LevelAt(a, e);
}

void ToggleNode(Program& p, int16_t e, int16_t& row, int16_t& top, int16_t drawnTop) {
    Archive& a = p.archive;
    // Only real catalogue records carry a flag; a filler index beyond the array has none to flip.
    if (e < 0 || static_cast<size_t>(e) >= a.directory.size()) return;
    ArchiveEntry& node = a.directory[static_cast<size_t>(e)];
    node.expanded = static_cast<uint8_t>(1 - node.expanded);
    const int level = node.level;
    if (node.expanded != 0) {
        // n counts direct children only, since collapsing clears the flags of everything below a
        // node.
        int n = 0;
        int k = 1;
        while (n < kListLastRow && LevelAt(a, e + k) > level) {
            ++k;
            while (LevelAt(a, e + k) > level + 1) ++k;
            ++n;
        }
        if (row + n > kListLastRow && LastVisiblePosition(a) > kListLastRow) {
            // With row 20, 8 children and last row 24, d is 4: the node moves up to row 16 and its
            // last child to row 24.
            const int d = row + n - kListLastRow;
            top = static_cast<int16_t>(top + d);
            row = static_cast<int16_t>(row - d);
        }
    } else {
        for (int i = e + 1; LevelAt(a, i) > level; ++i) a.directory[static_cast<size_t>(i)].expanded = 0;
        const int last = LastVisiblePosition(a);
        if (last - kListLastRow < top) {
            top = static_cast<int16_t>(std::max(0, last - kListLastRow));
            // The node keeps its place in the list: if the top drops from 10 to 6, its row grows
            // by 4.
            row = static_cast<int16_t>(row + drawnTop - top);
        }
    }
}

} // namespace mv
