// Figures for the screen: planar-to-RGBA conversion against a plain copy of the same output size,
// decoding a full-screen picture, and transcoding it to PCX.
#include "archive/archive.hpp"
#include "archive/picture.hpp"
#include "export/pcx_writer.hpp"
#include "platform/pixel_rows.hpp"
#include "platform/render.hpp"
#include "platform/vga.hpp"
#include "support/archive_builder.hpp"
#include "support/rig.hpp"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace {

// A busy 640 x 480 picture: diagonal bands of all 16 colours, so runs stay short.
std::string BusyPicture() {
    std::vector<std::string> rows;
    for (int y = 0; y < 480; ++y)
        for (int plane = 0; plane < 4; ++plane) {
            // One plane of one line: 80 bytes of 8 pixels, the leftmost pixel in the top bit.
            std::string row(80, '\0');
            for (int x = 0; x < 640; ++x) {
                // Bands are 7 pixels wide and repeat after 112. At x = 10, y = 0 the colour is 1,
                // so only plane 0 gets a bit: 0x20 in byte 1.
                const int colour = ((x + y) / 7) % 16;
                if ((colour >> plane) & 1)
                    row[static_cast<size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
            }
            // The four planes of a line follow each other before the next line starts, 1920 rows
            // in all.
            rows.push_back(row);
        }
    return mvtest::PictureBlockBytes(80, 480, mvtest::TestPalette(), 0xC5, rows);
}

// Leaves the machine in graphics mode with a fixed pattern, so each run of a benchmark converts
// the same picture.
void Fill(mv::Machine& m) {
    mv::SetGraphicsMode(m);
    for (int y = 0; y < 480; ++y)
        for (int p = 0; p < 4; ++p) {
            // The cast keeps the low 8 bits: x = 79, y = 479, p = 3 gives 1990, stored as 198.
            std::vector<uint8_t> row(80);
            for (int x = 0; x < 80; ++x) row[static_cast<size_t>(x)] = static_cast<uint8_t>(x * 7 + y * p);
            // All four planes share the address y * 80, so the mask (1, 2, 4, 8) must change
            // before each write to keep their bytes apart.
            mv::SetPlaneMask(m, static_cast<uint8_t>(1 << p));
            mv::WriteBytes(m, y * 80, row.data(), row.size());
        }
    // Opens all four planes again, since the loop ends with only the last one selected.
    mv::SetPlaneMask(m, 15);
    mv::TakeChangedRows(m.vga);
}

// What a window presenter does for a whole frame: the index mirror to 32-bit pixels.
void IndicesToPixels(benchmark::State& state) {
    mv::Machine m;
    Fill(m);
    // Built once, after Fill and outside the timed loop, so the figure holds the conversion alone.
    const mv::PixelTable table = mv::MakePixelTable(mv::ArgbColours(m.vga), 4);
    std::vector<uint32_t> pixels(640 * 480);
    for (auto _ : state) {
        for (int y = 0; y < 480; ++y)
            mv::IndicesToPixels(m.vga.indices.data() + y * 640, 640, table,
                                reinterpret_cast<uint8_t*>(pixels.data() + y * 640));
        // Together these two make the compiler carry out the pixel writes, though nothing reads
        // them.
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    // Counts output bytes, 1228800 a frame, as the other two conversion and copy benchmarks do, so
    // their rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480 * 4);
}
BENCHMARK(IndicesToPixels);

void PlanarToRgba(benchmark::State& state) {
    mv::Machine m;
    Fill(m);
    std::vector<uint32_t> pixels(640 * 480);
    for (auto _ : state) {
        mv::RenderGraphics(m, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480 * 4);
}
BENCHMARK(PlanarToRgba);

void MemcpySameOutputSize(benchmark::State& state) {
    // Both buffers are filled here, so their memory has been touched before the timing starts.
    std::vector<uint32_t> from(640 * 480, 0x12345678), to(640 * 480);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480 * 4);
}
BENCHMARK(MemcpySameOutputSize);

// Building the archive, loading it and finding the picture happen once, before the loop; only the
// decoding is timed.
void DecodeFullScreenPicture(benchmark::State& state) {
    mvtest::Rig rig;
    mvtest::ArchiveBuilder b = mvtest::StandardArchive();
    b.Set("BILD.PCX", BusyPicture());
    rig.Load(b.Build());
    const int32_t position = mv::FindResource(rig.p.archive, "BILD.PCX");
    for (auto _ : state) mv::PcxDecoderAt(rig.p, 0, 0, position, mv::PictureColours::Load);
}
BENCHMARK(DecodeFullScreenPicture);

void ExportFullScreenPictureAsPcx(benchmark::State& state) {
    mvtest::Rig rig;
    mvtest::ArchiveBuilder b = mvtest::StandardArchive();
    b.Set("BILD.PCX", BusyPicture());
    rig.Load(b.Build());
    const int32_t position = mv::FindResource(rig.p.archive, "BILD.PCX");
    // Creating and finishing the output file is part of each iteration, so the figure includes
    // file work besides the transcoding.
    for (auto _ : state) {
        mv::OutputFile out;
        mv::CreateOutputFile(rig.m, "BILD.PCX", out);
        mv::PcxWriter(rig.p, position, out);
        mv::FinishOutputFile(rig.m, out);
    }
}
BENCHMARK(ExportFullScreenPictureAsPcx);

} // namespace

BENCHMARK_MAIN();
