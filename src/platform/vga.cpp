/*
 * Draws 16-colour graphics into four bit planes, each holding one bit of every pixel's colour, and
 * keeps the colour registers and the switch between text and graphics. Writes mark their rows in
 * changedRows and raise vga.generation, while register changes collect in recoloured.
 * TakeChangedRows turns both into the rows and columns to show again, refreshes the index mirror
 * from the planes and clears the marks, so until it is called the mirror may lag behind the
 * planes. The plane mask applies to the byte writes only; lines, boxes and clears reach all four
 * planes.
 */
#include "platform/vga.hpp"

#include "platform/host.hpp"
#include "platform/planar.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace mv {

namespace {

// Raised once per drawing call, after its last pixel; PutPixel and Span only mark rows.
void Changed(Machine& m) {
    ++m.vga.generation;
}

void RowsChanged(Vga& vga, int first, int last) {
    for (int y = first; y <= last; ++y) vga.changedRows.set(static_cast<size_t>(y));
}

// The plane bytes [from, to) were written.
void BytesChanged(Vga& vga, int64_t from, int64_t to) {
    // The end is exclusive, so the last byte written is to - 1: a write that stops on a row
    // boundary must not mark the next row, which may not exist.
    RowsChanged(vga, static_cast<int>(from / kBytesPerRow), static_cast<int>((to - 1) / kBytesPerRow));
}

// Row y of the index mirror from the planes; returns the colour indices each band holds.
BandColours MirrorRow(Vga& vga, size_t y) {
    uint8_t* out = vga.indices.data() + y * kScreenWidth;
    BandColours colours{};
    for (size_t band = 0; band < kColumnBands; ++band) {
        // Most rows are long runs of one colour: a word equal to the one before adds no colour.
        uint16_t held = 0;
        // No byte of a word of colour indices 0 to 15 is 0xFF, so a band's first word never
        // matches this and its colours are always counted.
        uint64_t previous = ~uint64_t{0};
        for (size_t b = band * kBandBytes; b < (band + 1) * kBandBytes; ++b, out += 8) {
            const uint64_t word = ChunkyAt(vga, y * kBytesPerRow + b);
            StoreChunky(out, word);
            if (word == previous) continue;
            previous = word;
            for (int i = 0; i < 64; i += 8) held = static_cast<uint16_t>(held | (1u << ((word >> i) & 15)));
        }
        colours[band] = held;
    }
    return colours;
}

void EverythingChanged(Vga& vga) {
    vga.changedRows.set();
}

// Writes bit value (0/1) of colour into every plane at one pixel, without the plane mask.
inline void PutPixel(Vga& vga, int x, int y, uint8_t colour) {
    const int offset = y * kBytesPerRow + (x >> 3);
    // The leftmost pixel is the highest bit: x = 10 is in byte 1 of its row, under 0x80 >> 2 =
    // 0x20.
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
    for (int p = 0; p < 4; ++p) {
        uint8_t& b = vga.planes[p][static_cast<size_t>(offset)];
        b = (colour >> p) & 1 ? static_cast<uint8_t>(b | bit) : static_cast<uint8_t>(b & ~bit);
    }
    vga.changedRows.set(static_cast<size_t>(y));
}

inline bool OnScreen(int x, int y) {
    return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

// Writes whole bytes between the masked first and last byte of an on-screen span x1 <= x2.
void Span(Vga& vga, int x1, int x2, int y, uint8_t colour) {
    const size_t first = static_cast<size_t>(y * kBytesPerRow + (x1 >> 3));
    const size_t last = static_cast<size_t>(y * kBytesPerRow + (x2 >> 3));
    // For x1 = 3 and x2 = 12 the masks are 0x1F in byte 0 and 0xF8 in byte 1, which covers pixels
    // 3 to 7 and 8 to 12.
    const auto firstMask = static_cast<uint8_t>(0xFF >> (x1 & 7));
    const auto lastMask = static_cast<uint8_t>(0xFF << (7 - (x2 & 7)));
    for (int p = 0; p < 4; ++p) {
        auto& plane = vga.planes[static_cast<size_t>(p)];
        const uint8_t fill = (colour >> p) & 1 ? 0xFF : 0;
        const auto put = [&](size_t at, uint8_t mask) {
            plane[at] = static_cast<uint8_t>((plane[at] & ~mask) | (fill & mask));
        };
        // Both ends in one byte need both masks at once: x1 = 2 and x2 = 5 give 0x3F & 0xFC =
        // 0x3C. Two separate writes would spill over to the byte's edges.
        if (first == last) {
            put(first, static_cast<uint8_t>(firstMask & lastMask));
            continue;
        }
        put(first, firstMask);
        std::fill(plane.begin() + static_cast<std::ptrdiff_t>(first + 1),
                  plane.begin() + static_cast<std::ptrdiff_t>(last), fill);
        put(last, lastMask);
    }
    vga.changedRows.set(static_cast<size_t>(y));
}

void HorizontalSpan(Vga& vga, int x1, int x2, int y, uint8_t colour) {
    // Span does no clipping of its own. A span wholly off one side comes out with x1 > x2 and is
    // dropped.
    if (y < 0 || y >= kScreenHeight) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, kScreenWidth - 1);
    if (x1 <= x2) Span(vga, x1, x2, y, colour);
}

} // namespace

bool GraphicsAvailable(Machine& m) {
    // Without a host the planes can still be drawn on, so the answer is yes.
    return m.host == nullptr || m.host->GraphicsAvailable(m);
}

void SetGraphicsMode(Machine& m) {
    for (auto& plane : m.vga.planes) plane.fill(0);
    // The registers below are replaced without a mark in recoloured; marking every row covers
    // that, because changed rows are reported at full width.
    EverythingChanged(m.vga);
    m.vga.planeMask = 15;
    m.vga.dac = kDefaultColours;
    m.vga.mode = DisplayMode::Graphics;
    Changed(m);
    // The host is told last, when the mode, planes and registers already hold their new state.
    if (m.host) m.host->ModeChanged(m);
}

void SetTextMode(Machine& m) {
    // Only the console is blanked here; the planes keep their picture until SetGraphicsMode or
    // ClearGraphics.
    m.console.cells.fill(ConsoleCell{});
    m.console.row = m.console.column = 1;
    m.console.wrapPending = false;
    ++m.console.generation;
    m.vga.dac = kDefaultColours;
    m.vga.mode = DisplayMode::Text;
    EverythingChanged(m.vga);
    Changed(m);
    if (m.host) m.host->ModeChanged(m);
}

void ClearGraphics(Machine& m) {
    for (auto& plane : m.vga.planes) plane.fill(0);
    EverythingChanged(m.vga);
    Changed(m);
}

void SetPlaneMask(Machine& m, uint8_t mask) {
    m.vga.planeMask = mask & 15;
}

void WriteByte(Machine& m, int32_t offset, uint8_t value) {
    if (offset < 0 || offset >= kPlaneSize) return;
    for (int p = 0; p < 4; ++p)
        if (m.vga.planeMask & (1 << p)) m.vga.planes[p][static_cast<size_t>(offset)] = value;
    m.vga.changedRows.set(static_cast<size_t>(offset / kBytesPerRow));
    Changed(m);
}

void WriteBytes(Machine& m, int32_t offset, const uint8_t* bytes, size_t count) {
    // The end is computed in 64 bits so that a large count cannot overflow the offset's 32. With
    // offset -2 and count 5 the range clips to [0, 3), and the source starts at bytes[2] to stay
    // in step.
    int64_t start = offset, end = static_cast<int64_t>(offset) + static_cast<int64_t>(count);
    const int64_t from = std::max<int64_t>(start, 0), to = std::min<int64_t>(end, kPlaneSize);
    // An empty range has to stop here, since BytesChanged takes to - 1 as a written byte.
    if (from >= to) return;
    for (int p = 0; p < 4; ++p)
        if (m.vga.planeMask & (1 << p))
            std::copy(bytes + (from - start), bytes + (to - start), m.vga.planes[p].begin() + from);
    BytesChanged(m.vga, from, to);
    Changed(m);
}

void FillBytes(Machine& m, int32_t offset, uint8_t value, size_t count) {
    const int64_t end = static_cast<int64_t>(offset) + static_cast<int64_t>(count);
    const int64_t from = std::max<int64_t>(offset, 0), to = std::min<int64_t>(end, kPlaneSize);
    if (from >= to) return;
    for (int p = 0; p < 4; ++p)
        if (m.vga.planeMask & (1 << p))
            std::fill(m.vga.planes[p].begin() + from, m.vga.planes[p].begin() + to, value);
    BytesChanged(m.vga, from, to);
    Changed(m);
}

void DrawLine(Machine& m, int x1, int y1, int x2, int y2, uint8_t colour) {
    colour &= 15;
    if (y1 == y2) {
        HorizontalSpan(m.vga, std::min(x1, x2), std::max(x1, x2), y1, colour);
    } else {
        // Bresenham, every point clipped on its own.
        int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
        // dy is kept negative, so err weighs both axes in one sum. From (0,0) to (4,2), dx = 4, dy
        // = -2 and err starts at 2; the points are (0,0), (1,1), (2,1), (3,2), (4,2).
        int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1, err = dx + dy;
        for (;;) {
            if (OnScreen(x1, y1)) PutPixel(m.vga, x1, y1, colour);
            if (x1 == x2 && y1 == y2) break;
            const int e2 = 2 * err;
            // Both tests use the e2 taken before either step, so one round can move in x and y
            // together, which gives the diagonal steps.
            if (e2 >= dy) err += dy, x1 += sx;
            if (e2 <= dx) err += dx, y1 += sy;
        }
    }
    Changed(m);
}

void DrawBox(Machine& m, int x1, int y1, int x2, int y2, uint8_t colour, uint16_t pattern) {
    colour &= 15;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // The pattern runs on around the outline: top left to right, right edge down, bottom right to
    // left, left edge up, so drawing the same box twice touches exactly the same pixels.
    int step = 0;
    auto plot = [&](int x, int y) {
        // The pattern is read from its highest bit and repeats every 16 pixels. Pixels off the
        // screen still advance step, so clipping does not shift the pattern on the visible part.
        if ((pattern >> (15 - (step & 15))) & 1)
            if (OnScreen(x, y)) PutPixel(m.vga, x, y, colour);
        ++step;
    };
    for (int x = x1; x <= x2; ++x) plot(x, y1);
    for (int y = y1 + 1; y <= y2; ++y) plot(x2, y);
    // Each side starts one past the corner already plotted, so a 3 by 3 box takes 3 + 2 + 2 + 1 =
    // 8 steps. This test and the next keep a box of one row or one column from running back over
    // itself.
    if (y2 > y1)
        for (int x = x2 - 1; x >= x1; --x) plot(x, y2);
    if (x2 > x1)
        for (int y = y2 - 1; y > y1; --y) plot(x1, y);
    Changed(m);
}

void FillBox(Machine& m, int x1, int y1, int x2, int y2, uint8_t colour) {
    colour &= 15;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // The corners are sorted before clipping, so a box wholly off the screen shows up as a
    // reversed range and leaves the generation alone.
    x1 = std::max(x1, 0), y1 = std::max(y1, 0);
    x2 = std::min(x2, kScreenWidth - 1), y2 = std::min(y2, kScreenHeight - 1);
    if (x1 > x2 || y1 > y2) return;
    for (int y = y1; y <= y2; ++y) Span(m.vga, x1, x2, y, colour);
    Changed(m);
}

void SetColourRegister(Machine& m, int index, Rgb colour) {
    if (index < 0 || index > 15) return;
    // Registers hold 6 bits per component, so 64 wraps to 0.
    const Rgb value{static_cast<uint8_t>(colour.r & 63), static_cast<uint8_t>(colour.g & 63),
                    static_cast<uint8_t>(colour.b & 63)};
    Vga& vga = m.vga;
    // Only a real change marks the colour, which spares TakeChangedRows rows that would look the
    // same; the generations rise either way.
    if (!(vga.dac[static_cast<size_t>(index)] == value))
        vga.recoloured = static_cast<uint16_t>(vga.recoloured | (1u << index));
    vga.dac[static_cast<size_t>(index)] = value;
    Changed(m);
    // The text console shows its colours from the same registers, so it counts as changed too.
    ++m.console.generation;
}

Rgb GetColourRegister(const Machine& m, int index) {
    if (index < 0 || index > 15) return {};
    return m.vga.dac[static_cast<size_t>(index)];
}

// Reading takes the marks away, so a second call gets only what changed since. Entries of columns
// are written just for the rows in the returned set; the others keep what the caller had there.
std::bitset<kScreenHeight> TakeChangedRows(Vga& vga, ChangedColumns* columns) {
    std::bitset<kScreenHeight> changed = vga.changedRows;
    for (size_t y = 0; y < kScreenHeight; ++y) {
        if (changed.test(y)) {
            vga.rowColours[y] = MirrorRow(vga, y);
            if (columns) (*columns)[y] = {0, kScreenWidth};
            continue;
        }
        // An unwritten row can only look different through its colours; rowColours still describes
        // it from the last time it was mirrored.
        if (vga.recoloured == 0) continue;
        // The reported range runs from the first band with a recoloured index to the last,
        // including bands between them that hold none: bands 2 and 5 give pixels 16 * kBandBytes
        // up to 48 * kBandBytes.
        int first = kColumnBands, last = -1;
        unsigned held = 0;
        for (int band = 0; band < kColumnBands; ++band) {
            // Collected over the whole row for the test below: with colours 0 and 1 held (binary
            // 11), recolouring only 1 (binary 10) leaves 0 over, so the mask is passed on;
            // recolouring both gives 0xFFFF.
            held |= vga.rowColours[y][static_cast<size_t>(band)];
            if (vga.rowColours[y][static_cast<size_t>(band)] & vga.recoloured) {
                first = std::min(first, band);
                last = band;
            }
        }
        if (last < 0) continue;
        changed.set(y);
        // A row that holds recoloured colours only shows something new in every pixel.
        if (columns)
            (*columns)[y] = {static_cast<int16_t>(8 * kBandBytes * first),
                             static_cast<int16_t>(8 * kBandBytes * (last + 1)),
                             (held & ~unsigned{vga.recoloured}) == 0 ? uint16_t{0xFFFF} : vga.recoloured};
    }
    vga.changedRows.reset();
    vga.recoloured = 0;
    return changed;
}

// Reads the planes rather than the index mirror, so it sees writes that TakeChangedRows has not
// yet picked up.
uint8_t PixelColour(const Vga& vga, int x, int y) {
    if (!OnScreen(x, y)) return 0;
    const size_t offset = static_cast<size_t>(y * kBytesPerRow + (x >> 3));
    const int shift = 7 - (x & 7);
    uint8_t c = 0;
    for (int p = 0; p < 4; ++p) c = static_cast<uint8_t>(c | (((vga.planes[p][offset] >> shift) & 1) << p));
    return c;
}

} // namespace mv
