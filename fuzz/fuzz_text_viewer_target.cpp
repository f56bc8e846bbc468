// Loading and paging the text viewer for an entry of any catalogue, and its statistics. Byte 0 of
// the archive, which the program never reads, picks the entry.
#include "fuzz_archive.hpp"

#include "platform/keyboard.hpp"
#include "viewers/statistics.hpp"
#include "viewers/text_viewer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    auto rig = mvfuzz::LoadedRig(data, size);
    mv::Program& p = rig->p;
    if (p.archive.directory.empty()) return 0;
    const int e = data[0] % static_cast<int>(p.archive.directory.size());
    mv::TextViewerState v;
    mvfuzz::Guarded(*rig, [&] {
        mv::LoadTextBlock(p, p.archive.directory[static_cast<size_t>(e)].dataPosition, v);
        for (int step = 1; step <= 6; ++step) (void)mv::StatisticsLine(v, step);
    });
    for (uint8_t code : {mv::scan::PageDown, mv::scan::End, mv::scan::Up, mv::scan::F4, mv::scan::F4,
                         mv::scan::F4, mv::scan::F4, mv::scan::F4, mv::scan::F4, mv::scan::PageUp})
        mv::PushKey(p.m, mv::ExtendedKey(code));
    mv::PushKey(p.m, "\x1b");
    int16_t entry = static_cast<int16_t>(e);
    mvfuzz::Guarded(*rig, [&] { mv::TextViewer(p, entry); });
    return 0;
}
