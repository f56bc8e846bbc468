// Figures for the window's scaling of a whole frame from the index mirror: the one-pass scaler at
// the full-screen sizes, hot and as the window meets it after a retrace's sleep, beside what it
// replaced between whole factors (the converted picture enlarged by a whole factor, then
// SDL_SoftStretchLinear).
#include "platform/pixel_rows.hpp"
#include "platform/scaler.hpp"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

namespace {

std::vector<uint8_t> BusyIndices() {
    std::vector<uint8_t> indices(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            indices[static_cast<size_t>(y) * 640 + x] = static_cast<uint8_t>(((x + y) / 7) % 16);
    return indices;
}

mv::PixelTable Table() {
    std::array<uint32_t, 16> colours{};
    for (uint32_t i = 0; i < 16; ++i) colours[i] = 0xFF000000u | i * 0x0F0D0Bu;
    return mv::MakePixelTable(colours, 4);
}

// Arguments: the picture rectangle's width and height; wide false leaves out the AVX2 filter's
// tables, as for a processor without it.
void ScaleFrameBy(benchmark::State& state, bool wide) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const std::vector<uint8_t> indices = BusyIndices();
    const mv::PixelTable table = Table();
    mv::Scale scale = mv::MakeScale(640, 480, w, h);
    if (!wide) scale.pairs.clear();
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    for (auto _ : state) {
        mv::ScaleRows(scale, table, {indices.data(), 640, nullptr, nullptr}, 0, h,
                      {reinterpret_cast<uint8_t*>(out.data()), 4 * w, 0, 0});
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * 4);
}
void ScaleFrame(benchmark::State& state) {
    ScaleFrameBy(state, true);
}
BENCHMARK(ScaleFrame)->Args({1024, 768})->Args({1440, 1080})->Args({1280, 960})->Args({1920, 1440});
void ScaleFrameSsse3(benchmark::State& state) {
    ScaleFrameBy(state, false);
}
BENCHMARK(ScaleFrameSsse3)->Args({1024, 768})->Args({1440, 1080});

// The frame as the window draws it during a picture fade: after a retrace's sleep, into the middle
// of a full screen of 1366 x 768, its caches gone cold; the thread's CPU time for the frame alone.
void ScaleFrameAfterSleep(benchmark::State& state) {
    constexpr int kScreenWidth = 1366, kWidth = 1024, kHeight = 768;
    const std::vector<uint8_t> indices = BusyIndices();
    const mv::PixelTable table = Table();
    const mv::Scale scale = mv::MakeScale(640, 480, kWidth, kHeight);
    std::vector<uint32_t> screen(static_cast<size_t>(kScreenWidth) * kHeight);
    const auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        const double start = cpu();
        mv::ScaleRows(
            scale, table, {indices.data(), 640, nullptr, nullptr}, 0, kHeight,
            {reinterpret_cast<uint8_t*>(screen.data()), 4 * kScreenWidth, (kScreenWidth - kWidth) / 2, 0});
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
        state.SetIterationTime(cpu() - start);
    }
}
BENCHMARK(ScaleFrameAfterSleep)->UseManualTime()->Iterations(200);

void SdlEnlargeAndShrink(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int factor = (h + 479) / 480;
    const std::vector<uint8_t> indices = BusyIndices();
    const mv::PixelTable table = Table();
    std::vector<uint32_t> picture(640 * 480), big(static_cast<size_t>(640 * factor) * 480 * factor),
        out(static_cast<size_t>(w) * h);
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(big.data(), 640 * factor, 480 * factor, 32,
                                                           2560 * factor, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* to =
        SDL_CreateRGBSurfaceWithFormatFrom(out.data(), w, h, 32, 4 * w, SDL_PIXELFORMAT_ARGB8888);
    for (auto _ : state) {
        mv::IndicesToPixels(indices.data(), 640 * 480, table, reinterpret_cast<uint8_t*>(picture.data()));
        for (int y = 0; y < 480 * factor; ++y) {
            uint32_t* row = big.data() + static_cast<size_t>(y) * 640 * factor;
            const uint32_t* in = picture.data() + static_cast<size_t>(y / factor) * 640;
            for (int x = 0; x < 640 * factor; ++x) row[x] = in[x / factor];
        }
        SDL_SoftStretchLinear(from, nullptr, to, nullptr);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(to);
    SDL_FreeSurface(from);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * 4);
}
BENCHMARK(SdlEnlargeAndShrink)->Args({1024, 768})->Args({1440, 1080});

} // namespace
