#pragma once
// A browser-like screen for the viewer tests: frame, red area, divider, a list in planes 0 and 1
// and the registers showing the PaletteTable.

#include "archive/font.hpp"
#include "archive/palette.hpp"
#include "platform/vga.hpp"
#include "support/archive_builder.hpp"
#include "support/rig.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace mvtest {

inline void DrawBrowserLikeScreen(mv::Program& p) {
    mv::SetPlaneMask(p.m, 15);
    mv::FillBox(p.m, 0, 0, 639, 479, 7);
    mv::FillBox(p.m, 2, 34, 637, 445, 4);
    mv::DrawBox(p.m, 312, 34, 313, 445, 7);
    mv::FillBox(p.m, 0, 448, 639, 479, 8);
    mv::SetPlaneMask(p.m, 3);
    for (int r = 0; r < 25; ++r) mv::DrawText(p, 1, 40 + 16 * r, "Listenzeile " + std::to_string(r));
    mv::SetPlaneMask(p.m, 15);
    p.palette = TestPalette();
    for (int i = 0; i < 16; ++i) mv::SetPaletteEntry(p.m, i, p.palette[i].r, p.palette[i].g, p.palette[i].b);
}

inline std::vector<std::string> NumberedLines(int count, const char* format = "Zeile %03d und mehr") {
    std::vector<std::string> lines;
    for (int k = 1; k <= count; ++k) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, format, k);
        lines.emplace_back(buffer);
    }
    return lines;
}

} // namespace mvtest
