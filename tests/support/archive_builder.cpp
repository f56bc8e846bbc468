/*
 * Builds archive files as byte strings for tests. Build reserves the header and index first and
 * then appends the contents, writing each position field from the current size just before the
 * block it points to is added. The block functions produce the bytes a TestEntry or resource
 * carries, and StandardArchive puts together a full set of resources to which a test adds entries.
 * The Put helpers overwrite bytes in place, so the space must exist already.
 */
#include "support/archive_builder.hpp"

#include "archive/format.hpp"
#include "platform/console_font.hpp"

#include <algorithm>

namespace mvtest {

using namespace mv::format;

namespace {

// Low byte first: 0x1234 is stored as 34 12, and -1 as FF FF.
void PutI16(std::string& s, size_t at, int16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void PutI32(std::string& s, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string Fixed(const std::string& s, size_t n, char fill) {
    std::string out = s.substr(0, n);
    out.resize(n, fill);
    return out;
}

} // namespace

// An existing name keeps its place in the index and gets new data, so a test can override one
// resource of StandardArchive without shifting the others.
void ArchiveBuilder::Set(const std::string& name, std::string data) {
    for (auto& r : resources)
        if (r.first == name) {
            r.second = std::move(data);
            return;
        }
    resources.emplace_back(name, std::move(data));
}

std::string MakeTitle(int level, const std::string& text) {
    std::string t(static_cast<size_t>(2 * level + 1), ' ');
    t += static_cast<char>(kTitleMarker);
    t += text;
    // The prefix takes 2 * level + 2 of the 37 bytes, so at level 1 the text is cut after 33.
    return Fixed(t, kTitleBytes, '\0');
}

std::string ArchiveBuilder::Build() const {
    const size_t count = resources.size();
    // The header takes up the first record's space, which is why resource i has its index record
    // at i + 1.
    std::string out(kIndexRecordBytes * (count + 1), '\0');
    out[kResourceCountAt] = static_cast<char>(count);
    std::string catalogueAt;
    for (size_t i = 0; i < count; ++i) {
        const auto& [name, data] = resources[i];
        const size_t at = kIndexRecordBytes * (i + 1);
        out.replace(at, kResourceNameBytes, Fixed(name, kResourceNameBytes, '\0'));
        // The size before appending is where this resource will start. For resources after the
        // catalogue it already includes the entries' blocks.
        PutI32(out, at + kResourcePositionAt, static_cast<int32_t>(out.size()));
        if (name == "MOLTIVAN.INI") {
            const size_t p = out.size();
            std::string cat(kCatalogueRecordsAt + kEntryBytes * entries.size(), '\0');
            // The catalogue stores the number of entries less one: three entries give 2, none
            // gives -1.
            PutI16(cat, 0, static_cast<int16_t>(static_cast<int>(entries.size()) - 1));
            out += cat;
            // Blocks of the entries follow the catalogue.
            for (size_t e = 0; e < entries.size(); ++e) {
                const TestEntry& t = entries[e];
                // An offset into out, since cat has been copied there already. The replacements
                // below keep the length, so positions written earlier stay right.
                const size_t r = p + kCatalogueRecordsAt + kEntryBytes * e;
                out.replace(r, kTitleBytes,
                            t.title37.empty() ? MakeTitle(t.level, t.text)
                                              : Fixed(t.title37, kTitleBytes, '\0'));
                // An entry without a description keeps position 0 from the zero fill; the same
                // goes for data, and TextViewer returns at once on a zero data position.
                if (!t.description.empty()) {
                    PutI32(out, r + kDescriptionPositionAt, static_cast<int32_t>(out.size()));
                    out += DescriptionBlockBytes(t.description);
                }
                if (!t.data.empty()) {
                    PutI32(out, r + kDataPositionAt, static_cast<int32_t>(out.size()));
                    out += t.data;
                }
                out.replace(r + kFileNameAt, kFileNameBytes, Fixed(t.fileName, kFileNameBytes, '\0'));
            }
        } else {
            out += data;
        }
    }
    return out;
}

std::string PictureBlockBytes(uint8_t width, int16_t height, const mv::PaletteTable& palette, uint8_t marker,
                              const std::vector<std::string>& planeRows) {
    std::string out(kPictureHeaderBytes, '\0');
    out[0] = static_cast<char>(width);
    PutI16(out, kPictureLineCountAt, height);
    for (int i = 0; i < 16; ++i) {
        const size_t at = kPicturePaletteAt + 3 * static_cast<size_t>(i);
        out[at] = static_cast<char>(palette[i].r);
        out[at + 1] = static_cast<char>(palette[i].g);
        out[at + 2] = static_cast<char>(palette[i].b);
    }
    out[kRunMarkerAt] = static_cast<char>(marker);
    for (const std::string& row : planeRows)
        for (size_t i = 0; i < width; ++i) {
            // Short rows are filled with zeros and longer ones cut, so each plane row decodes to
            // exactly width bytes.
            const char c = i < row.size() ? row[i] : '\0';
            // A data byte equal to the marker would read as the start of a run, so it is stored as
            // a run of one: with marker 0xC5 it becomes C5 01 C5.
            if (static_cast<uint8_t>(c) == marker) {
                out += static_cast<char>(marker);
                out += '\x01';
            }
            out += c;
        }
    return out;
}

std::string SolidPicture(uint8_t width, int16_t height, uint8_t colour, const mv::PaletteTable& palette,
                         PictureCoding coding) {
    std::vector<std::string> rows;
    for (int r = 0; r < height; ++r)
        for (int plane = 0; plane < 4; ++plane)
            rows.emplace_back(width, static_cast<char>((colour >> plane) & 1 ? 0xFF : 0x00));
    // A row one byte wide would leave a run of length 0 before the last literal byte, so it is
    // stored literally.
    if (coding == PictureCoding::Literal || width < 2)
        return PictureBlockBytes(width, height, palette, 0xC5, rows);
    // The marker 0xC5 never occurs in a solid row, whose bytes are 0x00 or 0xFF.
    std::string out = PictureBlockBytes(width, height, palette, 0xC5, {});
    for (const std::string& row : rows)
        out += std::string{'\xC5', static_cast<char>(width - 1), row[0], row[0]};
    return out;
}

std::string TextBlockBytes(uint8_t lineWidth, const std::vector<std::string>& lines) {
    std::string out(kTextLinesAt, '\0');
    PutI16(out, 0, static_cast<int16_t>(lines.size()));
    out[kTextLineWidthAt] = static_cast<char>(lineWidth);
    for (const std::string& l : lines) {
        // The length must fit one byte, so lines are cut at 255. They are not fitted to lineWidth,
        // which lets a test store lines shorter or longer than it.
        out += static_cast<char>(std::min<size_t>(l.size(), 255));
        out += l.substr(0, 255);
    }
    return out;
}

std::string DescriptionBlockBytes(const std::vector<std::string>& lines) {
    std::string out(1, static_cast<char>(lines.size()));
    for (const std::string& l : lines) out += Fixed(l, kDescriptionWidth, ' ');
    return out;
}

mv::PaletteTable TestPalette() {
    mv::PaletteTable t{};
    // All components stay within 0 to 63, the range of a VGA palette register; the last blue is 63
    // - 45 = 18.
    for (int i = 0; i < 16; ++i)
        t[i] = {static_cast<uint8_t>((i * 4) % 64), static_cast<uint8_t>((i * 7) % 64),
                static_cast<uint8_t>(63 - i * 3)};
    // These four entries are the ones the viewer's fade mixes: text colours 7 and 15, backgrounds
    // 4 and 12.
    t[4] = {40, 0, 0};
    t[7] = {50, 50, 50};
    t[12] = {50, 10, 10};
    t[15] = {63, 63, 63};
    return t;
}

ArchiveBuilder StandardArchive(PictureCoding coding) {
    ArchiveBuilder b;
    std::string font(reinterpret_cast<const char*>(mv::kConsoleFont.data()), mv::kConsoleFont.size());
    b.Set("SCHRIFT.FNT", font);
    std::string pointer(64, '\0');
    for (int r = 0; r < 16; ++r) {
        // An arrow growing by one pixel a row: row 0 is 0x8000, row 11 is 0xFFF0, and the last
        // four are empty. The first 32 bytes hold the complement, the next 32 the shape, low byte
        // first.
        const auto cursor = static_cast<uint16_t>(r < 12 ? (0xFFFF << (15 - r)) & 0xFFFF : 0);
        const uint16_t screen = static_cast<uint16_t>(~cursor);
        pointer[2 * static_cast<size_t>(r)] = static_cast<char>(screen & 0xFF);
        pointer[2 * static_cast<size_t>(r) + 1] = static_cast<char>(screen >> 8);
        pointer[32 + 2 * static_cast<size_t>(r)] = static_cast<char>(cursor & 0xFF);
        pointer[33 + 2 * static_cast<size_t>(r)] = static_cast<char>(cursor >> 8);
    }
    b.Set("MAUS.CUR", pointer);
    const mv::PaletteTable palette = TestPalette();
    b.Set("TITEL0.PCX", SolidPicture(80, 32, 1, palette, coding));
    mv::PaletteTable other = palette;
    other[1] = {0, 40, 0};
    b.Set("TITEL1.PCX", SolidPicture(80, 32, 2, other, coding));
    b.Set("BUTTONS.PCX", SolidPicture(80, 32, 8, palette, coding));
    std::string lock(kLockBytes, '\0');
    for (size_t i = 0; i < lock.size(); ++i)
        lock[i] = static_cast<char>((i / kLockRowBytes) % 8 == 0 ? 0xFF : 0x00);
    b.Set("SCHLOSS.PCX", lock);
    b.Set("RUNLOGO.PCX", SolidPicture(20, 40, 3, palette, coding));
    b.Set("LOGOS.PCX", SolidPicture(20, 40, 9, palette, coding));
    // The name has to be present even without data, because Build writes the entries only when it
    // meets it.
    b.Set("MOLTIVAN.INI", "");
    return b;
}

} // namespace mvtest
