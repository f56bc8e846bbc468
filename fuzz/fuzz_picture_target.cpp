// The picture decoder on any block at any position the archive can hand out: the first four bytes
// choose the position.
#include "fuzz_archive.hpp"

#include "archive/archive.hpp"
#include "archive/picture.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    int32_t position = 0;
    for (int i = 0; i < 4; ++i) position |= static_cast<int32_t>(data[i]) << (8 * i);
    auto rig = mvfuzz::LoadedRig(data + 4, size - 4);
    position = mv::ReachablePosition(rig->p.archive, position);
    mvfuzz::Guarded(*rig, [&] {
        mv::PcxDecoderAt(rig->p, -1, -1, position, mv::PictureColours::Load);
        mv::PcxDecoderAt(rig->p, static_cast<int16_t>(data[0] % 90), static_cast<int16_t>(data[1] * 2),
                         position, mv::PictureColours::Keep);
    });
    return 0;
}
