// The description pane for every entry of any catalogue.
#include "fuzz_archive.hpp"

#include "run/description_pane.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto rig = mvfuzz::LoadedRig(data, size);
    mvfuzz::Guarded(*rig, [&] {
        for (int e = 0; e < static_cast<int>(rig->p.archive.directory.size()) && e < 60; ++e)
            mv::UpdateDescription(rig->p, static_cast<int16_t>(e));
    });
    return 0;
}
