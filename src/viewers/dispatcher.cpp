/*
 * Opens the chosen entry in the view that suits it. Two file names lead to a special screen before
 * their text; other entries go to the text or picture view by their content. The views overwrite
 * the browser's screen, so the description state is reset and the next UpdateDescription starts
 * from an empty pane.
 */
#include "viewers/dispatcher.hpp"

#include "archive/archive.hpp"
#include "archive/palette.hpp"
#include "archive/palette_legend.hpp"
#include "archive/picture.hpp"
#include "export/export_entry.hpp"
#include "input/pointer.hpp"
#include "platform/keyboard.hpp"
#include "platform/vga.hpp"
#include "run/browser.hpp"
#include "screens/epilepsy_warning.hpp"
#include "screens/wave_animation.hpp"
#include "viewers/text_viewer.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace mv {

namespace {

// All 12 bytes of the field, also those after a byte 0 that ends the name.
bool FileFieldEquals(const ArchiveEntry& e, std::string_view name) {
    // Both names looked for have exactly 12 characters; a shorter one would never match.
    return name.size() == e.fileName.size() && std::equal(name.begin(), name.end(), e.fileName.begin());
}

// Only single keys with codes 8 to 32 close the view; the empty key and extended keys compare lower.
bool ClosesPictureView(const std::string& key) {
    // The bytes compare as unsigned, so codes above 127 count as higher and keep the view open.
    return key > std::string(1, '\x07') && key < std::string(1, '\x21');
}

void PictureView(Program& p, int16_t entryIndex, int16_t topPosition) {
    FadeOut(p);
    FillBox(p.m, 0, 0, 639, 479, 0);
    PcxDecoderAt(p, -1, -1, EntryOrFiller(p.archive, entryIndex).dataPosition, PictureColours::Load);
    FadeIn(p);
    for (;;) {
        const std::string key = ReadKey(p.m);
        if (key.size() == 1 && std::toupper(static_cast<unsigned char>(key[0])) == 'P') DrawPaletteLegend(p);
        if (key == ExtendedKey(scan::F2) || key == "s") ExportEntry(p, entryIndex, Messages::Hidden);
        if (ClosesPictureView(key)) break;
        if (ReadPointer(p) != 0) break;
    }
    FadeOut(p);
    DrawBrowserFrame(p, true);
    // The redrawn frame holds no description, so the layers start again at 0 and the next text
    // goes into layer 1.
    p.pane.descriptionLayer = 0;
    DrawTitleList(p, topPosition);
    FadeIn(p);
}

void SpecialText(Program& p, int16_t entryIndex, bool epilepsyWarning) {
    FadeOut(p);
    if (epilepsyWarning)
        EpilepsyWarning(p);
    else
        WaveAnimation(p);
    // Both special screens paint over everything, so the frame is rebuilt before the text viewer
    // runs.
    DrawBrowserFrame(p, false);
    p.pane.descriptionLayer = 0;
    FadeIn(p);
    TextViewer(p, entryIndex);
}

} // namespace

void EntryDispatcher(Program& p, int16_t entryIndex, int16_t topPosition, int32_t& shownDescription) {
    const ArchiveEntry& e = EntryOrFiller(p.archive, entryIndex);
    const bool fragebogen = FileFieldEquals(e, "FRAGEBOG.TXT");
    // Tested before the data position, so these two still show their screens when that is 0.
    if (fragebogen || FileFieldEquals(e, "VELDTROP.TXT")) {
        SpecialText(p, entryIndex, fragebogen);
    } else if (e.dataPosition == 0) {
        // Nothing was drawn, so shownDescription still holds.
        return;
    } else if (ContentOf(e) == ContentKind::Text) {
        TextViewer(p, entryIndex);
    } else if (ContentOf(e) == ContentKind::Picture) {
        PictureView(p, entryIndex, topPosition);
    }
    // 0 stands for an empty pane, so the next entry that has a description gets it drawn, even if
    // it is the same one as before.
    shownDescription = 0;
}

} // namespace mv
