#include "platform/render.hpp"

#include "platform/console_font.hpp"
#include "platform/mouse_driver.hpp"
#include "platform/vga.hpp"

#include <array>

namespace mv {

namespace {

// For each byte value, its 8 bits spread into the low bit of 8 bytes (leftmost pixel first),
// so four lookups and shifts give the colour indices of 8 pixels at once.
constexpr std::array<uint64_t, 256> MakeSpread() {
    std::array<uint64_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        uint64_t s = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (v & (0x80 >> bit)) s |= uint64_t{1} << (8 * bit);
        t[static_cast<size_t>(v)] = s;
    }
    return t;
}
constexpr std::array<uint64_t, 256> kSpread = MakeSpread();

std::array<uint32_t, 16> Colours(const Machine& m) {
    std::array<uint32_t, 16> c{};
    for (int i = 0; i < 16; ++i) {
        const Rgb v = m.vga.dac[static_cast<size_t>(i)];
        c[static_cast<size_t>(i)] =
            0xFF000000u | (uint32_t{Scale6To8(v.r)} << 16) | (uint32_t{Scale6To8(v.g)} << 8) | Scale6To8(v.b);
    }
    return c;
}

} // namespace

void RenderGraphics(const Machine& m, uint32_t* pixels) {
    const auto colours = Colours(m);
    const auto& pl = m.vga.planes;
    for (int offset = 0; offset < kPlaneSize; ++offset) {
        const auto o = static_cast<size_t>(offset);
        const uint64_t indices = kSpread[pl[0][o]] | (kSpread[pl[1][o]] << 1) | (kSpread[pl[2][o]] << 2) |
                                 (kSpread[pl[3][o]] << 3);
        uint32_t* out = pixels + 8 * offset;
        for (int i = 0; i < 8; ++i) out[i] = colours[(indices >> (8 * i)) & 15];
    }
    if (!MouseVisible(m.mouse)) return;
    const MouseDriver& d = m.mouse;
    for (int r = 0; r < 16; ++r) {
        const int y = d.y - d.hotY + r;
        if (y < 0 || y >= kScreenHeight) continue;
        for (int c = 0; c < 16; ++c) {
            const int x = d.x - d.hotX + c;
            if (x < 0 || x >= kScreenWidth) continue;
            const int screenBit = (d.screenMask[static_cast<size_t>(r)] >> (15 - c)) & 1;
            const int cursorBit = (d.cursorMask[static_cast<size_t>(r)] >> (15 - c)) & 1;
            const uint8_t under = PixelColour(m.vga, x, y);
            const uint8_t shown = static_cast<uint8_t>(((screenBit ? under : 0) ^ (cursorBit ? 15 : 0)) & 15);
            pixels[y * kScreenWidth + x] = colours[shown];
        }
    }
}

void RenderConsole(const Machine& m, uint32_t* pixels) {
    const auto colours = Colours(m);
    for (int row = 0; row < kConsoleRows; ++row)
        for (int col = 0; col < kConsoleColumns; ++col) {
            const ConsoleCell cell = m.console.cells[static_cast<size_t>(row * kConsoleColumns + col)];
            const uint32_t fg = colours[cell.attr & 15], bg = colours[(cell.attr >> 4) & 7];
            for (int r = 0; r < 16; ++r) {
                const uint8_t bits = kConsoleFont[static_cast<size_t>(cell.ch) * 16 + static_cast<size_t>(r)];
                uint32_t* out = pixels + (row * 16 + r) * kConsolePixelWidth + col * 8;
                for (int b = 0; b < 8; ++b) out[b] = (bits & (0x80 >> b)) ? fg : bg;
            }
        }
}

Frame RenderScreen(const Machine& m) {
    Frame f;
    if (m.vga.mode == DisplayMode::Graphics) {
        f.width = kScreenWidth, f.height = kScreenHeight;
        f.pixels.resize(static_cast<size_t>(f.width * f.height));
        RenderGraphics(m, f.pixels.data());
    } else {
        f.width = kConsolePixelWidth, f.height = kConsolePixelHeight;
        f.pixels.resize(static_cast<size_t>(f.width * f.height));
        RenderConsole(m, f.pixels.data());
    }
    return f;
}

} // namespace mv
