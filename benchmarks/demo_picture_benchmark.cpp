// Decoding and exporting a full-screen picture of the demo archive, the one that figures.sh also hands
// to ImageMagick as the PNG it was built from, so both exports start from the same picture.
#include "archive/picture.hpp"
#include "export/pcx_writer.hpp"
#include "support/rig.hpp"

#include <benchmark/benchmark.h>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

constexpr std::string_view kPicture = "PLASMA.PCX"; // the largest picture block of the demo

std::string DemoArchive() {
    std::ifstream in(MOLTIVAN_BINARY_DIR "/demo/MOLTIVAN.DAT", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int32_t PicturePosition(const mv::Program& p) {
    for (const mv::ArchiveEntry& e : p.archive.directory)
        if (std::string_view(reinterpret_cast<const char*>(e.fileName.data()), kPicture.size()) == kPicture)
            return e.dataPosition;
    return 0;
}

// Loads the demo archive into the rig; false (and the benchmark skipped) when it is not built.
bool LoadDemo(mvtest::Rig& rig, benchmark::State& state, int32_t& position) {
    const std::string bytes = DemoArchive();
    if (bytes.empty()) {
        state.SkipWithError("no demo archive in the build folder");
        return false;
    }
    rig.Load(bytes);
    position = PicturePosition(rig.p);
    if (position == 0) {
        state.SkipWithError("the demo archive has no PLASMA.PCX entry");
        return false;
    }
    return true;
}

void DecodeDemoPicture(benchmark::State& state) {
    mvtest::Rig rig;
    int32_t position = 0;
    if (!LoadDemo(rig, state, position)) return;
    for (auto _ : state) mv::PcxDecoderAt(rig.p, 0, 0, position, mv::PictureColours::Load);
}
BENCHMARK(DecodeDemoPicture);

void ExportDemoPictureAsPcx(benchmark::State& state) {
    mvtest::Rig rig;
    int32_t position = 0;
    if (!LoadDemo(rig, state, position)) return;
    for (auto _ : state) {
        mv::OutputFile out;
        mv::CreateOutputFile(rig.m, "PLASMA.PCX", out);
        mv::PcxWriter(rig.p, position, out);
        mv::FinishOutputFile(rig.m, out);
    }
}
BENCHMARK(ExportDemoPictureAsPcx);

} // namespace
