/*
 * Puts full-screen pictures from the archive on the screen while it stays visible. The title
 * switch draws the new picture under the old register colours and then moves the registers to the
 * new palette; the lock picture goes into plane 3 alone, in four interlaced passes.
 */
#include "archive/title_pictures.hpp"

#include "archive/archive.hpp"
#include "archive/palette.hpp"
#include "archive/picture.hpp"
#include "platform/timing.hpp"
#include "platform/vga.hpp"

namespace mv {

namespace {

uint8_t Towards(uint8_t from, uint8_t to, int level) {
    return static_cast<uint8_t>(from + (static_cast<int>(to) - static_cast<int>(from)) * level / 63);
}

} // namespace

std::string TitlePictureName(int16_t number) {
    return "TITEL" + std::to_string(number) + ".PCX";
}

void SwitchTitlePicture(Program& p, int shownLayer) {
    // The starting colours come from the registers, which may differ from the table in the middle
    // of a cross-fade. Entry 0 is left as it is.
    std::array<Rgb, 16> current{};
    for (int i = 1; i <= 15; ++i) current[i] = GetPaletteEntry(p.m, i);
    p.titlePictureNumber = static_cast<int16_t>(1 - p.titlePictureNumber);
    PcxDecoderAt(p, 0, 2, RequireResource(p, TitlePictureName(p.titlePictureNumber)), PictureColours::Load);
    if (shownLayer != 0) ExchangeLayerEntries(p.palette);
    // Sixteen steps, 3, 7, up to 63; the last one lands exactly on the new palette.
    for (int level = 3; level <= 63; level += 4) {
        for (int i = 1; i <= 15; ++i) {
            const Rgb& from = current[i];
            const Rgb& to = p.palette[i];
            SetPaletteEntry(p.m, i, Towards(from.r, to.r, level), Towards(from.g, to.g, level),
                            Towards(from.b, to.b, level));
        }
        WaitRetrace(p.m, 1);
    }
}

void DrawLockPicture(Program& p) {
    Archive& a = p.archive;
    SeekTo(a, RequireResource(p, "SCHLOSS.PCX"));
    SetPlaneMask(p.m, 8);
    for (int pass = 0; pass < 4; ++pass) {
        for (int k = 0; k < format::kLockRowsPerPass; ++k) {
            const std::string row = ReadBytes(a, format::kLockRowBytes);
            // Pass 1 with k = 2 is stored row 105, which goes to screen row 34 + 1 + 4 * 2 = 43.
            WriteBytes(p.m, kBytesPerRow * format::LockScreenRow(pass * format::kLockRowsPerPass + k),
                       reinterpret_cast<const uint8_t*>(row.data()), row.size());
        }
        WaitRetrace(p.m, 2);
    }
}

} // namespace mv
