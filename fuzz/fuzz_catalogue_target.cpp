// The resource index and the catalogue of any archive, walked as the outline.
#include "fuzz_archive.hpp"

#include "run/outline.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto rig = mvfuzz::LoadedRig(data, size);
    mv::Program& p = rig->p;
    mvfuzz::Guarded(*rig, [&] {
        const int16_t last = mv::LastVisiblePosition(p.archive);
        for (int16_t top = 0; top <= last && top < 200; ++top) (void)mv::EntryAtPosition(p.archive, top, 24);
        int16_t row = 3, topPosition = 0;
        for (int e = 0; e <= p.archive.lastEntryIndex && e < 100; ++e)
            mv::ToggleNode(p, static_cast<int16_t>(e), row, topPosition, topPosition);
    });
    return 0;
}
