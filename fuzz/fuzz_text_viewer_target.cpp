// Loading and paging the text viewer for the entries of any catalogue, and their statistics.
#include "fuzz_archive.hpp"

#include "platform/keyboard.hpp"
#include "viewers/statistics.hpp"
#include "viewers/text_viewer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto rig = mvfuzz::LoadedRig(data, size);
    mv::Program& p = rig->p;
    for (int e = 0; e < static_cast<int>(p.archive.directory.size()) && e < 8; ++e) {
        mv::TextViewerState v;
        mvfuzz::Guarded(*rig, [&] {
            mv::LoadTextBlock(p, p.archive.directory[static_cast<size_t>(e)].dataPosition, v);
            for (int step = 1; step <= 6; ++step) (void)mv::StatisticsLine(v, step);
        });
        for (uint8_t code : {mv::scan::PageDown, mv::scan::End, mv::scan::Up, mv::scan::F4, mv::scan::PageUp})
            mv::PushKey(p.m, mv::ExtendedKey(code));
        mv::PushKey(p.m, "\x1b");
        int16_t entry = static_cast<int16_t>(e);
        mvfuzz::Guarded(*rig, [&] { mv::TextViewer(p, entry); });
        p.m.keyboard.keys.clear();
    }
    return 0;
}
