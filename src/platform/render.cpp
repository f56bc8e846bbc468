/*
 * Both display modes pass through colour indices before the colour registers turn them into 32-bit
 * pixels. RenderScreen sizes the frame by the mode and hands its buffer to the matching renderer:
 * graphics goes through one scratch row at a time, the console through a whole index buffer. The
 * renderers check no sizes, so a caller must supply room for the full picture.
 */
#include "platform/render.hpp"

#include "platform/console_font.hpp"
#include "platform/pixel_rows.hpp"
#include "platform/planar.hpp"

#include <array>

namespace mv {

void RenderGraphics(const Machine& m, uint32_t* pixels) {
    const PixelTable table = MakePixelTable(ArgbColours(m.vga), 4);
    std::array<uint8_t, kScreenWidth> row{};
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int b = 0; b < kBytesPerRow; ++b)
            StoreChunky(row.data() + 8 * b, ChunkyAt(m.vga, static_cast<size_t>(y * kBytesPerRow + b)));
        auto* out = reinterpret_cast<uint8_t*>(pixels + y * kScreenWidth);
        IndicesToPixels(row.data(), kScreenWidth, table, out);
        // The pointer comes after the conversion, which would otherwise overwrite it; it also
        // needs the row's indices, still unchanged here.
        DrawPointerRow(m.mouse, y, row.data(), table, out);
    }
}

void RenderConsoleIndices(const Console& console, uint8_t* indices) {
    for (int row = 0; row < kConsoleRows; ++row)
        for (int col = 0; col < kConsoleColumns; ++col) {
            const ConsoleCell cell = console.cells[static_cast<size_t>(row * kConsoleColumns + col)];
            // Bit 7 of the attribute is dropped, so 0x9F gives foreground 15 on background 1.
            const auto fg = static_cast<uint8_t>(cell.attr & 15),
                       bg = static_cast<uint8_t>((cell.attr >> 4) & 7);
            for (int r = 0; r < 16; ++r) {
                const uint8_t bits = kConsoleFont[static_cast<size_t>(cell.ch) * 16 + static_cast<size_t>(r)];
                uint8_t* out = indices + (row * 16 + r) * kConsolePixelWidth + col * 8;
                for (int b = 0; b < 8; ++b) out[b] = (bits & (0x80 >> b)) ? fg : bg;
            }
        }
}

void RenderConsole(const Machine& m, uint32_t* pixels) {
    std::vector<uint8_t> indices(static_cast<size_t>(kConsolePixelWidth * kConsolePixelHeight));
    RenderConsoleIndices(m.console, indices.data());
    const auto colours = ArgbColours(m.vga);
    for (size_t i = 0; i < indices.size(); ++i) pixels[i] = colours[indices[i]];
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
