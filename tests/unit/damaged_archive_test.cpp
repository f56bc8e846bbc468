// Damaged archives: whatever a block holds, the program runs through it without crashing, writes
// nothing outside its screen, memory or folder, and ends early only where a damaged picture header
// or a missing resource ends it. The sanitizer run checks the memory side of every case.
#include "dat/commands.hpp"
#include "platform/cp437.hpp"
#include "platform/files.hpp"
#include "platform/headless/headless_host.hpp"
#include "run/startup.hpp"
#include "support/archive_builder.hpp"
#include "support/rig.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace mv::cp437_literals;

namespace {

using mvtest::ArchiveBuilder;
using Why = mv::ProgramEnd::Why;

// Converted to code page 437 at compile time, so that it can be searched for in the console
// transcript byte by byte.
constexpr const char* kDestroyed = "Datendatei zerstört!"_cp437;

// Reads four bytes with the lowest first, so 34 12 00 00 gives 0x1234. The cast to uint8_t keeps
// bytes from 0x80 up from being sign-extended into the higher ones. The caller must make sure that
// all four bytes exist.
int32_t I32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
    return static_cast<int32_t>(v);
}

// Overwrites in place, lowest byte first, and leaves the length alone. Negative values keep their
// bit pattern: -1 becomes four bytes of FF.
void PutI32(std::string& s, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutI16(std::string& s, size_t at, int16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Offset of the position field of the first resource record that starts with name.
size_t ResourceField(const std::string& a, const std::string& name) {
    // The count is the single byte 15, read unsigned so that 255 stays 255. Records of 16 bytes
    // follow the 16-byte header, which puts record i at 16 * i and its position field 12 bytes
    // further: record 3 starts at 48 and its field is at 60.
    const int count = static_cast<uint8_t>(a[15]);
    for (int i = 1; i <= count; ++i)
        if (a.compare(16 * static_cast<size_t>(i), name.size(), name) == 0)
            return 16 * static_cast<size_t>(i) + 12;
    // The failure is recorded but the test goes on, with 0 as an offset that can still be used.
    ADD_FAILURE() << "no resource " << name;
    return 0;
}

// Reads the position from the index anew on each call, so it follows a record that an earlier step
// has redirected.
size_t ResourceAt(const std::string& a, const std::string& name) {
    return static_cast<size_t>(I32(a, ResourceField(a, name)));
}

size_t CatalogueAt(const std::string& a) {
    return ResourceAt(a, "MOLTIVAN.INI");
}

// Entries count from 0, which is the root. The records have a fixed size, so an entry is found by
// multiplication and no text is searched.
size_t RecordAt(const std::string& a, int entry) {
    return CatalogueAt(a) + mv::format::kCatalogueRecordsAt +
           mv::format::kEntryBytes * static_cast<size_t>(entry);
}

// The offset of the pointer inside the record, not of the description. Damage to a position writes
// here, while damage to the block follows the pointer with At first.
size_t DescriptionField(const std::string& a, int entry) {
    return RecordAt(a, entry) + mv::format::kDescriptionPositionAt;
}

size_t DataField(const std::string& a, int entry) {
    return RecordAt(a, entry) + mv::format::kDataPositionAt;
}

// Follows a position field to its block. The field must still hold a valid position, since a
// negative one would turn into a huge offset.
size_t At(const std::string& a, size_t field) {
    return static_cast<size_t>(I32(a, field));
}

// Cuts the block the field points to after keep bytes: a copy of its start goes to the end of the
// file and the field points there, so the file ends inside that block.
void CutBlock(std::string& a, size_t field, size_t keep) {
    const size_t from = At(a, field);
    const std::string start = a.substr(from, keep);
    // Has to come before the append, because the old size is where the copy will start. With keep
    // at 0 the field points exactly at the end of the file and the block has no byte at all.
    PutI32(a, field, static_cast<int32_t>(a.size()));
    a += start;
}

mv::PaletteTable Palette() {
    return mvtest::TestPalette();
}

// The width is passed on and not measured from the text, so the two may disagree: the case with
// 851 lines passes 20 for lines of 29 characters or more.
std::string TextOf(int lines, uint8_t width) {
    std::vector<std::string> text;
    for (int i = 1; i <= lines; ++i) text.push_back("Zeile " + std::to_string(i) + " mit etwas Text darin.");
    return mvtest::TextBlockBytes(width, text);
}

// A picture whose plane rows are each one run of the given count.
std::string RunPicture(uint8_t width, int16_t height, uint8_t count) {
    // The empty last argument leaves a block without rows. The height then goes into bytes 1 and
    // 2, right after the width.
    std::string block = mvtest::PictureBlockBytes(width, 0, Palette(), 0xC5, {});
    PutI16(block, 1, height);
    // Four planes for each line make 4 * height runs of three bytes: marker, count and value. The
    // count is independent of the width, so a count of 80 in a picture 2 bytes wide overruns each
    // row.
    for (int i = 0; i < 4 * height; ++i) block += std::string{'\xC5', static_cast<char>(count), '\x5A'};
    return block;
}

// The damage table addresses these entries by their index: 2 is the long text, 3 the small
// picture, 4 an entry without content, 5 the short text and 6 the full-screen picture. Moving or
// inserting one changes what the cases hit. The first number of each entry is its level in the
// tree.
ArchiveBuilder BaseArchive(mvtest::PictureCoding coding = mvtest::PictureCoding::Literal) {
    ArchiveBuilder b = mvtest::StandardArchive(coding);
    b.entries = {
        {0, "Katalog", "", {"Der ganze Katalog.", "Zweite Zeile."}, "", ""},
        {1, "Texte", "", {"Ein Ordner."}, "", ""},
        {2, "Hilfe", "HILFE.TXT", {"Die Hilfe.", "Mit F1."}, TextOf(60, 60), ""},
        {2, "Bild", "BILD.PCX", {"Ein Bild."}, mvtest::SolidPicture(40, 200, 5, Palette(), coding), ""},
        {1, "Leer", "", {}, "", ""},
        {1, "Notiz", "NOTIZ.TXT", {"Kurz."}, TextOf(5, 40), ""},
        {1, "Gross", "GROSS.PCX", {"Ganz gross."}, mvtest::SolidPicture(80, 480, 9, Palette(), coding), ""},
    };
    return b;
}

// Keys and clicks that mean something in the text viewer and the picture view; in the browser they move
// the selection or export. Backspace closes both viewers and does nothing in the browser; the
// session goes on once the browser waits again, so that clicks land where they are meant.
constexpr const char* kViewerKeys = "key PgDn\nkey End\nkey F4\nkey F4\nkey F4\nkey F4\nkey Up\nkey PgUp\n"
                                    "key Home\nkey p\nkey s\nkey F2\nkey Right\nkey Left\nkey Down\n"
                                    "click 40 460\nclick 40 460 right\nclick 10 460\nclick 10 460 right\n"
                                    "click 590 460\nclick 100 10\n"
                                    "key Backspace\nidle\n";

// Builds one script that visits the whole program, so the same input meets each kind of damage. It
// need not know how many entries survived: keys and clicks that find nothing there simply do
// nothing useful.
std::string Session(bool closing) {
    std::string s = "key F3\nkey F3\nkey F1\n";
    s += kViewerKeys;
    // Scroll arrows with either button, the title band and the export button.
    s += "click 40 460\nclick 40 460 right\nclick 10 460\nclick 10 460 right\nclick 100 10\nclick 590 460\n";
    // Goes to nine positions although the undamaged catalogue has seven entries, so the steps also
    // run against the end of the list. Starting from Home each time makes a round independent of
    // where the last one stopped.
    for (int position = 1; position <= 9; ++position) {
        s += "key Home\n";
        for (int i = 0; i < position; ++i) s += "key Down\n";
        s += "key s\nkey Enter\n";
        s += kViewerKeys;
        s += "click 100 460 right\n";
    }
    // Clicks on the node symbols and texts of the first rows: a second click on the same text opens it.
    s += "key Home\n";
    for (int row = 1; row <= 5; ++row) {
        // The middle of a text row 16 pixels high: row 1 gives 40 + 16 + 8 = 64 and row 5 gives
        // 128.
        const std::string y = std::to_string(40 + 16 * row + 8);
        s += "click 12 " + y + "\nclick 28 " + y + "\nclick 200 " + y + "\nclick 200 " + y +
             "\nkey Backspace\nidle\n";
    }
    s += "key End\nkey PgUp\nkey PgDn\n";
    // Without Esc the script runs out while the program waits for input, and the run ends as idle.
    // With it the closing sequence runs, which the cases about the closing logo need.
    if (closing) s += "key Esc\n";
    return s;
}

// The outcome a case must have. The first allows neither message, the other two demand an error
// end with their own message as the last output.
enum class Ends { Normally, Destroyed, Missing };

// One row of the table. The build step changes the parts before the archive is put together, the
// damage step changes the finished bytes. The missing name is what the error message has to
// contain. The default tail "q" leaves out the end picture, so cases about the two logos pass an
// empty tail.
struct Damage {
    const char* name;
    std::function<void(std::string&)> damage;
    Ends ends = Ends::Normally;
    const char* missing = "";
    const char* tail = "q";
    bool closing = false; // the session ends with Esc in the browser
    std::function<void(ArchiveBuilder&)> build = nullptr;
};

// GoogleTest calls this to print a parameter. Without it a failure would show the raw bytes of the
// struct.
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

// For damage that must stop the program with the message about a destroyed data file.
Damage Destroys(const char* name, std::function<void(std::string&)> f) {
    Damage d{name, std::move(f)};
    d.ends = Ends::Destroyed;
    return d;
}

// For damage after which a lookup in the index fails. The name given is the resource the program
// asks for first among those it can no longer find.
Damage Lacks(const char* name, const char* missing, std::function<void(std::string&)> f) {
    Damage d{name, std::move(f)};
    d.ends = Ends::Missing;
    d.missing = missing;
    return d;
}

// The index record of the resource gets another name.
auto Rename(const char* resource) {
    // Twelve bytes before the position field is the first letter of the name, so MAUS.CUR becomes
    // XAUS.CUR and a search for the old name fails. Position and block stay intact.
    return [=](std::string& a) { a[ResourceField(a, resource) - 12] = 'X'; };
}

// Takes and returns the case by value, so it can wrap a plain row as well as the result of
// Destroys or Lacks without losing the expected end.
Damage WithTail(Damage d, const char* tail, bool closing) {
    d.tail = tail;
    d.closing = closing;
    return d;
}

Damage Built(const char* name, std::function<void(ArchiveBuilder&)> build) {
    // The damage step is called for each case, and calling an empty std::function throws. A step
    // that does nothing stands in for it.
    Damage d{name, [](std::string&) {}};
    d.build = std::move(build);
    return d;
}

// Like the helpers that follow, this returns a step that runs later on the finished bytes. The
// arguments are captured by value, and the offsets are looked up when the step runs, because they
// are not known when the table is built.
auto CutResource(const char* resource, size_t keep) {
    return [=](std::string& a) { CutBlock(a, ResourceField(a, resource), keep); };
}
auto CutData(int entry, size_t keep) {
    return [=](std::string& a) { CutBlock(a, DataField(a, entry), keep); };
}
auto CutDescription(int entry, size_t keep) {
    return [=](std::string& a) { CutBlock(a, DescriptionField(a, entry), keep); };
}
// Changes the pointer alone. The block stays where it was, so the program reads whatever lies at
// the new position, or nothing.
auto MoveResource(const char* resource, int32_t position) {
    return [=](std::string& a) { PutI32(a, ResourceField(a, resource), position); };
}
auto MoveData(int entry, int32_t position) {
    return [=](std::string& a) { PutI32(a, DataField(a, entry), position); };
}
auto MoveDescription(int entry, int32_t position) {
    return [=](std::string& a) { PutI32(a, DescriptionField(a, entry), position); };
}
// The catalogue begins with the index of its last entry, not with a count. Seven entries are
// stored as 6, so writing 7 claims one record more than there is, and -1 claims none.
auto SetLastEntryIndex(int16_t n) {
    return [=](std::string& a) { PutI16(a, CatalogueAt(a), n); };
}
// A text block starts with a two-byte line count, followed at byte 2 by the line width. The lines
// themselves are left as they are, so the count can promise more than the block holds.
auto SetLineCount(int entry, int16_t n) {
    return [=](std::string& a) { PutI16(a, At(a, DataField(a, entry)), n); };
}
auto SetLineWidth(int entry, uint8_t w) {
    return [=](std::string& a) { a[At(a, DataField(a, entry)) + 2] = static_cast<char>(w); };
}
// The first byte of a description is its line count, stored in one byte, which makes 255 the
// highest value a case can set.
auto SetDescriptionCount(int entry, uint8_t n) {
    return [=](std::string& a) { a[At(a, DescriptionField(a, entry))] = static_cast<char>(n); };
}
// Width and height of the picture a resource record points to.
auto ResourceHeader(const char* resource, uint8_t width, int16_t height) {
    // Byte 0 is the width in bytes, eight pixels each, and bytes 1 and 2 are the height. The
    // limits are 80 and 480, the full screen. The picture data is not touched, so it no longer
    // matches the header.
    return [=](std::string& a) {
        const size_t at = ResourceAt(a, resource);
        a[at] = static_cast<char>(width);
        PutI16(a, at + 1, height);
    };
}
auto DataHeader(int entry, uint8_t width, int16_t height) {
    return [=](std::string& a) {
        const size_t at = At(a, DataField(a, entry));
        a[at] = static_cast<char>(width);
        PutI16(a, at + 1, height);
    };
}
auto Title(int entry, std::string title) {
    // Padded with zeros or cut to exactly 37 bytes, so the replacement keeps the length of the
    // record. Any other length would shift everything behind it and make all stored positions
    // wrong. A title of full length leaves no closing zero.
    title.resize(37, '\0');
    return [=](std::string& a) { a.replace(RecordAt(a, entry), 37, title); };
}
auto FileName(int entry, std::string name) {
    // The same rule for the name field: a name of 12 characters fills it and leaves no zero at its
    // end.
    name.resize(12, '\0');
    return [=](std::string& a) {
        a.replace(RecordAt(a, entry) + mv::format::kFileNameAt, mv::format::kFileNameBytes, name);
    };
}
// Replaces the content of an entry by a block appended to the file.
auto NewData(int entry, std::string block) {
    return [=](std::string& a) {
        // The position is taken from the size before the append. The old block stays in the file
        // without a pointer from this entry.
        PutI32(a, DataField(a, entry), static_cast<int32_t>(a.size()));
        a += block;
    };
}
auto NewResource(const char* resource, std::string block) {
    return [=](std::string& a) {
        PutI32(a, ResourceField(a, resource), static_cast<int32_t>(a.size()));
        a += block;
    };
}

// A place in the built archive, found from its bytes.
using Place = std::function<size_t(const std::string&)>;
// The offset counts from the start of the block, so DataOf(6, 60) lies inside the full-screen
// picture. The result is computed when the damage is applied, from the bytes as they are then.
Place DataOf(int entry, size_t offset = 0) {
    return [=](const std::string& a) { return At(a, DataField(a, entry)) + offset; };
}
Place ResourceOf(const char* resource) {
    return [=](const std::string& a) { return ResourceAt(a, resource); };
}
// Counts back from the end of the built file, so 1 is the last byte. The distance must not exceed
// the file size.
Place BeforeTheEnd(size_t back) {
    return [=](const std::string& a) { return a.size() - back; };
}
auto DataTo(int entry, Place place) {
    return [=](std::string& a) { PutI32(a, DataField(a, entry), static_cast<int32_t>(place(a))); };
}
auto DescriptionTo(int entry, Place place) {
    return [=](std::string& a) { PutI32(a, DescriptionField(a, entry), static_cast<int32_t>(place(a))); };
}
auto ResourceTo(const char* resource, Place place) {
    return [=](std::string& a) { PutI32(a, ResourceField(a, resource), static_cast<int32_t>(place(a))); };
}

// Each row runs through both parameterised tests below. A plain row expects the program to get
// through; Destroys and Lacks name the cases that end it. Picture offsets build on a header of 52
// bytes, with rows of the width in bytes for each of four planes: 40 * 4 * 50 skips 50 lines of
// the small picture.
const Damage kDamages[] = {
    // Cut short inside every kind of block.
    Lacks("IndexCutInsideFirstRecord", "SCHRIFT.FNT", [](std::string& a) { a.resize(16 + 5); }),
    Lacks("IndexCutBeforeCatalogueRecord", "MOLTIVAN.INI",
          [](std::string& a) { a.resize(ResourceField(a, "MOLTIVAN.INI") - 6); }),
    Lacks("IndexCountOnly", "SCHRIFT.FNT", [](std::string& a) { a.resize(16); }),
    Lacks("EmptyFile", "SCHRIFT.FNT", [](std::string& a) { a.clear(); }),
    {"CatalogueCutInsideCount", CutResource("MOLTIVAN.INI", 1)},
    {"CatalogueCutInsideThirdRecord", CutResource("MOLTIVAN.INI", mv::format::kCatalogueRecordsAt + mv::format::kEntryBytes * 2 + 20)},
    {"CatalogueCutInsideFirstTitle", CutResource("MOLTIVAN.INI", 2 + 10)},
    {"DescriptionCutInsideCount", CutDescription(2, 0)},
    {"DescriptionCutInsideFirstLine", CutDescription(2, 1 + 10)},
    {"DescriptionCutInsideSecondLine", CutDescription(0, 1 + 39 + 5)},
    {"TextCutInsideCount", CutData(2, 1)},
    {"TextCutBeforeWidth", CutData(2, 2)},
    {"TextCutAfterHeader", CutData(2, 3)},
    {"TextCutInsideALine", CutData(2, 3 + 30 * 10 + 7)},
    {"ShortTextCutInsideLastLine", CutData(5, 200)},
    {"PictureCutInsideWidth", CutData(3, 0)},
    {"PictureCutInsideHeight", CutData(3, 2)},
    {"PictureCutInsidePalette", CutData(3, 20)},
    {"PictureCutAfterMarker", CutData(3, 52)},
    {"PictureCutInsideARun", CutData(3, 52 + 40 * 4 * 50 + 1)},
    {"FullPictureCutInsideSecondChunk", CutData(6, 52 + 8000 + 123)},
    {"TitlePictureCutInsidePalette", CutResource("TITEL0.PCX", 30)},
    {"TitlePictureCutInsideRows", CutResource("TITEL0.PCX", 52 + 1000)},
    {"OtherTitlePictureCutAfterHeader", CutResource("TITEL1.PCX", 3)},
    {"ButtonsCutInsideRows", CutResource("BUTTONS.PCX", 60)},
    WithTail({"IntroLogoCutInsideRows", CutResource("RUNLOGO.PCX", 52 + 7)}, "", false),
    WithTail({"ClosingLogoCutInsidePalette", CutResource("LOGOS.PCX", 10)}, "", true),
    {"FontCutShort", CutResource("SCHRIFT.FNT", 1000)},
    {"FontEmpty", CutResource("SCHRIFT.FNT", 0)},
    {"PointerCutShort", CutResource("MAUS.CUR", 20)},
    {"LockPictureCutShort", CutResource("SCHLOSS.PCX", 80 * 100 + 3)},
    {"LockPictureEmpty", CutResource("SCHLOSS.PCX", 0)},

    // Counts at and beyond their limits.
    Built("TwoHundredFiftyFiveResources",
          [](ArchiveBuilder& b) {
              std::vector<std::pair<std::string, std::string>> more;
              // Fills the index up to 255 resources, the highest count its single byte can hold.
              // Both lists are counted because the fixed resources are added afterwards.
              for (int i = 0; static_cast<int>(b.resources.size() + more.size()) < 255; ++i)
                  more.emplace_back("LEER" + std::to_string(i) + ".BIN", std::string(3, 'x'));
              // The fixed resources last, so that every lookup walks the whole index.
              more.insert(more.end(), b.resources.begin(), b.resources.end());
              b.resources = more;
          }),
    Lacks("NoPointerShape", "MAUS.CUR", Rename("MAUS.CUR")),
    Lacks("NoTitlePicture", "TITEL0.PCX", Rename("TITEL0.PCX")),
    Lacks("NoOtherTitlePicture", "TITEL1.PCX", Rename("TITEL1.PCX")),
    Lacks("NoButtons", "BUTTONS.PCX", Rename("BUTTONS.PCX")),
    Lacks("NoLockPicture", "SCHLOSS.PCX", Rename("SCHLOSS.PCX")),
    WithTail(Lacks("NoIntroLogo", "RUNLOGO.PCX", Rename("RUNLOGO.PCX")), "", false),
    WithTail(Lacks("NoClosingLogo", "LOGOS.PCX", Rename("LOGOS.PCX")), "", true),
    Lacks("NoCatalogue", "MOLTIVAN.INI", Rename("MOLTIVAN.INI")),
    Built("LongCatalogueOfDamagedEntries",
          [](ArchiveBuilder& b) {
              const std::string text = TextOf(30, 50), picture = RunPicture(40, 100, 40);
              for (int i = 0; i < 300; ++i) {
                  // Every seventh entry, starting with the one at 3, sits one level deeper than
                  // the others.
                  const int level = 1 + (i % 7 == 3 ? 1 : 0);
                  const std::string name = "E" + std::to_string(i) + (i % 3 == 0 ? ".PCX" : ".TXT");
                  // Entries divisible by 4 are empty. Of the rest, those divisible by 3 are
                  // pictures and the others texts, in step with the file ending. Number 45 is
                  // therefore a picture, cut to 45 bytes and so ending inside its header, while 25
                  // is a text of 25 bytes.
                  std::string data = i % 4 == 0 ? "" : i % 3 == 0 ? picture : text;
                  // Every fifth block is cut short.
                  if (i % 5 == 0) data = data.substr(0, static_cast<size_t>(i) % 60);
                  b.entries.push_back({level, "Eintrag " + std::to_string(i), name, {"Zeile"}, data, ""});
              }
          }),
    {"ResourceCount255OverData", [](std::string& a) { a[15] = '\xFF'; }},
    Lacks("ResourceCountZero", "SCHRIFT.FNT", [](std::string& a) { a[15] = 0; }),
    {"DescriptionCount255", SetDescriptionCount(2, 255)},
    {"DescriptionCount26", SetDescriptionCount(0, 26)},
    {"DescriptionCount25", SetDescriptionCount(1, 25)},
    {"LineWidth255", SetLineWidth(2, 255)},
    {"LineWidth81", SetLineWidth(2, 81)},
    {"LineWidth0", SetLineWidth(5, 0)},
    {"LineCount32767", SetLineCount(2, 32767)},
    {"LineCount851", NewData(5, TextOf(851, 20))},
    {"LineCountNegative", SetLineCount(2, -1)},
    {"LineCountMostNegative", SetLineCount(5, -32768)},
    {"LastEntryIndexNegative", SetLastEntryIndex(-1)},
    {"LastEntryIndexMostNegative", SetLastEntryIndex(-32768)},
    {"LastEntryIndexFarPastTheFile", SetLastEntryIndex(32767)},
    {"LastEntryIndexOnePastTheRecords", SetLastEntryIndex(7)},
    {"LastEntryIndexZero", SetLastEntryIndex(0)},
    {"PictureAtTheLimits", DataHeader(3, 80, 480)},
    Destroys("PictureWidth81", DataHeader(3, 81, 10)),
    Destroys("PictureHeight481", DataHeader(6, 80, 481)),
    {"PictureHeightNegative", DataHeader(3, 40, -1)},
    {"PictureHeightMostNegative", DataHeader(3, 0, -32768)},
    {"PictureWidthZero", DataHeader(3, 0, 200)},
    Destroys("TitlePictureWidth255", ResourceHeader("TITEL0.PCX", 255, 32)),
    Destroys("OtherTitlePictureHeight32767", ResourceHeader("TITEL1.PCX", 80, 32767)),
    Destroys("ButtonsHeight481", ResourceHeader("BUTTONS.PCX", 80, 481)),
    {"ButtonsFullScreenHigh", ResourceHeader("BUTTONS.PCX", 80, 480)},
    WithTail(Destroys("IntroLogoWidth81", ResourceHeader("RUNLOGO.PCX", 81, 40)), "", false),
    WithTail(Destroys("ClosingLogoHeight481", ResourceHeader("LOGOS.PCX", 20, 481)), "",
             true),
    WithTail({"ClosingLogoFullScreenHigh", ResourceHeader("LOGOS.PCX", 80, 480)}, "", true),

    // Positions that point anywhere.
    {"TitlePictureAtNegativePosition", MoveResource("TITEL0.PCX", -1)},
    {"TitlePictureAtMostNegativePosition", MoveResource("TITEL0.PCX", INT32_MIN)},
    {"ButtonsPastTheEnd", MoveResource("BUTTONS.PCX", INT32_MAX)},
    {"FontAtNegativePosition", MoveResource("SCHRIFT.FNT", -4000)},
    {"PointerPastTheEnd", MoveResource("MAUS.CUR", INT32_MAX - 10)},
    {"LockPictureAtNegativePosition", MoveResource("SCHLOSS.PCX", -100)},
    {"LockPictureStraddlesTheEnd", ResourceTo("SCHLOSS.PCX", BeforeTheEnd(500))},
    {"CatalogueAtNegativePosition", MoveResource("MOLTIVAN.INI", -1)},
    {"CatalogueAtMostNegativePosition", MoveResource("MOLTIVAN.INI", INT32_MIN)},
    {"CataloguePastTheEnd", MoveResource("MOLTIVAN.INI", INT32_MAX)},
    {"CatalogueAtTheHeader", MoveResource("MOLTIVAN.INI", 0)},
    // The catalogue's first bytes read as a picture header of 6 bytes by 8224 lines.
    WithTail(Destroys("IntroLogoAtTheCatalogue", ResourceTo("RUNLOGO.PCX", ResourceOf("MOLTIVAN.INI"))),
             "", false),
    {"DescriptionNegative", MoveDescription(2, -1)},
    {"DescriptionMostNegative", MoveDescription(0, INT32_MIN)},
    {"DescriptionPastTheEnd", MoveDescription(3, INT32_MAX)},
    {"DescriptionInsideAPicture", DescriptionTo(1, DataOf(6, 60))},
    {"TextNegative", MoveData(2, -3)},
    {"TextPastTheEnd", MoveData(5, INT32_MAX)},
    {"TextAtTheLastByte", DataTo(2, BeforeTheEnd(1))},
    {"TextInsideAPicture", DataTo(2, DataOf(6, 52))},
    {"PictureNegative", MoveData(3, -52)},
    {"PicturePastTheEnd", MoveData(6, INT32_MAX)},
    {"PictureAtTheFont", DataTo(3, ResourceOf("SCHRIFT.FNT"))},
    Destroys("PictureAtTheCatalogue", DataTo(6, ResourceOf("MOLTIVAN.INI"))),
    Destroys("PictureInsideAText", DataTo(3, DataOf(2, 7))),

    // Titles and names.
    {"TitleWithoutMarker", Title(1, "   Ohne Zeichen")},
    {"EveryTitleWithoutMarker",
     [](std::string& a) {
         // Title returns a step, which is called at once here on the same archive. The loop covers
         // the root and the six entries under it.
         for (int e = 0; e < 7; ++e) Title(e, "kein Zeichen " + std::to_string(e))(a);
     }},
    {"MarkerFirst", Title(2, "\x9B" "Ganz vorn")},
    {"MarkerLast", Title(3, std::string(36, 'x') + "\x9B")},
    {"TitleAllMarkers", Title(5, std::string(37, '\x9B'))},
    {"TitleWithoutEnd", Title(2, "   \x9B" + std::string(33, 'W'))},
    {"RootWithoutMarker", Title(0, "Wurzel ohne Zeichen")},
    {"LevelsJumpDeep", Title(4, std::string(31, ' ') + "\x9B" "tief")},
    {"FileNameWithPath", FileName(5, "../EVIL.TXT")},
    {"FileNameAbsolute", FileName(6, "/tmp/EV.PCX")},
    {"FileNameWithoutEnd", FileName(5, "ABCDEFGH.TXT")},
    {"FileNameBothKinds", FileName(3, "X.TXT.PCX")},
    {"TextNameOnAPicture", FileName(6, "GROSS.TXT")},
    Destroys("PictureNameOnAText", FileName(2, "HILFE.PCX")),
    WithTail({"WarningBeforeADamagedText", [](std::string& a) {
                  FileName(5, "FRAGEBOG.TXT")(a);
                  SetLineCount(5, 32767)(a);
              }}, "q", false),
    WithTail({"WaveBeforeAMissingText", [](std::string& a) {
                  FileName(4, "VELDTROP.TXT")(a);
              }}, "q", false),

    // Pictures whose runs overrun rows.
    {"RunsOverrunEveryRow", NewData(3, RunPicture(2, 480, 80))},
    {"RunsOverrunTheLastRow", NewData(6, RunPicture(80, 480, 80))},
    {"RunCountAbove80", NewData(3, RunPicture(10, 10, 81))},
    {"RunCount255", NewData(6, RunPicture(80, 20, 255))},
    {"EmptyRunsOnly", NewData(3, RunPicture(10, 20, 0))},
    {"TitleRunsOverrunIntoTheList", NewResource("TITEL0.PCX", RunPicture(4, 480, 80))},
    {"ButtonRunsOverrunTheScreen", NewResource("BUTTONS.PCX", RunPicture(80, 32, 80))},
};

class DamagedArchive : public testing::TestWithParam<Damage> {};

// The order is fixed: parts are changed first, then the archive is built, and the damage comes
// last because it finds its offsets in the finished bytes. The result depends on nothing else, so
// both tests see the same file for a case.
std::string DamagedBytes(const Damage& d, mvtest::PictureCoding coding = mvtest::PictureCoding::Literal) {
    ArchiveBuilder b = BaseArchive(coding);
    if (d.build) d.build(b);
    std::string archive = b.Build();
    d.damage(archive);
    return archive;
}

TEST_P(DamagedArchive, RunsThroughOrEndsWhereTheDamageEndsIt) {
    const Damage& d = GetParam();
    const std::string archive = DamagedBytes(d);
    // Seeds for the fuzzers, with the pictures coded in runs: the same damage in a fifth of the bytes.
    if (const char* seeds = std::getenv("MOLTIVAN_DAMAGED_ARCHIVES"))
        std::ofstream(std::string(seeds) + "/" + d.name, std::ios::binary)
            << DamagedBytes(d, mvtest::PictureCoding::Runs);

    mvtest::Rig rig;
    rig.WriteArchive(archive);
    rig.m.commandTail = d.tail;
    rig.host.options.limit_s = 1800;
    std::vector<mv::ScriptCommand> script;
    std::string error;
    // A mistake in the session text stops the case here with the parser's message, before a run
    // with half a script could pass.
    ASSERT_TRUE(mv::ParseScript(Session(d.closing), script, error)) << error;
    rig.host.SetScript(std::move(script));
    namespace fs = std::filesystem;
    // Another process may have left a file of this name, so the test compares before and after and
    // does not demand that it is absent.
    const bool absoluteBefore = fs::exists("/tmp/EV.PCX");
    const std::optional<Why> why = rig.Run([&] { mv::RunProgram(rig.p); });
    // An assertion and not an expectation, because the value is read further down and reading an
    // empty optional is undefined.
    ASSERT_TRUE(why.has_value());

    const std::string& console = rig.m.console.transcript;
    const bool destroyed = console.find(kDestroyed) != std::string::npos;
    // The leading space belongs to the message, where the name of the resource comes first.
    const bool missing = console.find(" fehlt!") != std::string::npos;
    switch (d.ends) {
    case Ends::Normally:
        EXPECT_FALSE(destroyed) << console;
        EXPECT_FALSE(missing) << console;
        // Waiting for input at the end of the session, or ended by Esc through the closing sequence.
        EXPECT_EQ(*why, d.closing ? Why::Program : Why::Idle);
        break;
    case Ends::Destroyed:
        EXPECT_FALSE(missing) << console;
        EXPECT_EQ(*why, Why::Error);
        // The program must have left graphics mode, or its message would not be readable on the
        // console.
        EXPECT_EQ(rig.m.vga.mode, mv::DisplayMode::Text);
        // The message is the last thing the program printed.
        EXPECT_TRUE(console.ends_with(std::string(kDestroyed) + "\n")) << console;
        break;
    case Ends::Missing:
        EXPECT_FALSE(destroyed) << console;
        EXPECT_EQ(*why, Why::Error);
        EXPECT_EQ(rig.m.vga.mode, mv::DisplayMode::Text);
        EXPECT_TRUE(console.ends_with(" fehlt!\n")) << console;
        // Without this check a case would also pass when a different resource was reported.
        EXPECT_NE(console.find(d.missing), std::string::npos) << console;
        break;
    }

    // Nothing outside the folder, and nothing left half written in it.
    EXPECT_FALSE(fs::exists(fs::path(rig.dir).parent_path() / "EVIL.TXT"));
    EXPECT_EQ(fs::exists("/tmp/EV.PCX"), absoluteBefore);
    for (const auto& file : fs::directory_iterator(rig.dir)) {
        const std::string name = file.path().filename().string();
        // Covers the names with a path in them as well: what is written for such an entry must
        // have a plain name inside the folder.
        EXPECT_TRUE(mv::IsPlainFileName(name)) << name;
        EXPECT_NE(name.front(), '.') << name;
    }
}

// The archive tool reads the same damage without harm, and check reports every damage that ends
// the program.
TEST_P(DamagedArchive, CheckReportsWhatEndsTheProgramAndExtractCopes) {
    const Damage& d = GetParam();
    const std::string archive = DamagedBytes(d);
    // Checked in one direction only. The checker may also report damage that the program gets
    // through, so nothing is demanded for the cases that end normally.
    if (d.ends != Ends::Normally) { EXPECT_FALSE(mv::dat::CheckArchive(archive).empty()); }

    mvtest::Rig rig;
    rig.WriteArchive(archive);
    const std::string folder = rig.dir + "/extracted";
    const int status = mv::dat::RunExtract(rig.dir + "/MOLTIVAN.DAT", folder);
    // Both success and a reported failure are accepted for a damaged archive. Any other status
    // fails.
    EXPECT_TRUE(status == 0 || status == 1) << status;
    namespace fs = std::filesystem;
    EXPECT_FALSE(fs::exists(fs::path(rig.dir).parent_path() / "EVIL.TXT"));
    // The manifest is demanded after success alone, since a failed extraction may stop before
    // writing it.
    if (status == 0) { EXPECT_TRUE(fs::exists(folder + "/manifest.json")); }
}

// GoogleTest accepts letters, digits and underscores in these names and needs each to be unique,
// which is why the table names are written without spaces. The same name also serves as a file
// name for the fuzzer seeds.
std::string CaseName(const testing::TestParamInfo<Damage>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedArchive, testing::ValuesIn(kDamages), CaseName);

} // namespace
