// The PCX transcoding of the export from any block at any position the archive can hand out.
#include "fuzz_archive.hpp"

#include "archive/archive.hpp"
#include "export/pcx_writer.hpp"
#include "platform/files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    int32_t position = 0;
    for (int i = 0; i < 4; ++i) position |= static_cast<int32_t>(data[i]) << (8 * i);
    auto rig = mvfuzz::LoadedRig(data + 4, size - 4);
    position = mv::ReachablePosition(rig->p.archive, position);
    mvfuzz::Guarded(*rig, [&] {
        mv::OutputFile out;
        if (!mv::CreateOutputFile(rig->m, "FUZZ.PCX", out)) return;
        mv::PcxWriter(rig->p, position, out);
        mv::DiscardOutputFile(out);
    });
    return 0;
}
