/*
 * Converts between files people can edit and the byte layouts held in memory, one load and save
 * pair for each kind. PNG input passes through ReadImage, which checks the signature and the
 * largest size before a loader looks at pixels; the loader then applies its own rule on dimensions
 * or colours. Errors are returned as phrases without the file name, such as "is not a PNG file",
 * and an empty string means success. The picture, font, pointer and lock loaders assign their
 * output only after every check has passed, so a failure leaves it as it was.
 */
#include "dat/sources.hpp"

#include "dat/bytes.hpp"
#include "platform/colour.hpp"
#include "platform/png.hpp"

#include <algorithm>
#include <array>

namespace mv::dat {

namespace {

// The two savers of one-bit images pass these as palette entries 0 and 1, so a pixel value of 1 is
// white.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A view shorter than 8 bytes gives a shorter substr and compares unequal, so tiny and empty files
// need no check of their own.
bool IsPngFile(std::string_view bytes) {
    return bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
}

// Ink is any pixel that is neither fully transparent nor pure black: 0xFF010101 counts, 0x00FFFFFF
// does not.
bool IsInk(uint32_t pixel) {
    return (pixel >> 24) != 0 && (pixel & 0xFFFFFFu) != 0;
}

std::string SizeError(const PngImage& image, const char* wanted) {
    return "is " + std::to_string(image.width) + " x " + std::to_string(image.height) + " pixels; " + wanted;
}

// The PNG at path, decoded only when it is at most mostWidth x mostHeight; a larger one is refused
// with its size and what is wanted instead.
std::string ReadImage(const std::string& path, PngImage& image, int mostWidth, int mostHeight,
                      const char* wanted) {
    // This first open only looks at the signature; ReadPng opens the file again by its path.
    std::FILE* raw = nullptr;
    int64_t size = 0;
    if (std::string error = OpenRegularFile(path, raw, size); !error.empty()) return error;
    std::string signature(8, '\0');
    // Shrinking to the count really read makes a file of under 8 bytes fail the signature test
    // below.
    signature.resize(std::fread(signature.data(), 1, signature.size(), raw));
    std::fclose(raw);
    if (!IsPngFile(signature)) return "is not a PNG file";
    if (std::string error = ReadPng(path, image, mostWidth, mostHeight); !error.empty()) {
        // The dimensions tell a refusal for size from other failures, so this relies on ReadPng
        // having stored them in image before it gives up.
        if (image.width > mostWidth || image.height > mostHeight) return SizeError(image, wanted);
        // The added "is " lets this message follow a file name like the others do.
        return error.starts_with("not a readable PNG") ? "is " + error : error;
    }
    return {};
}

constexpr const char* kPictureSize =
    "a picture needs a width that is a multiple of 8 up to 640 and a height up to 480";
constexpr const char* kFontSize = "a font sheet is 128 x 256 (16 x 16 glyphs of 8 x 16)";
constexpr const char* kPointerSize = "a pointer drawing is 16 x 16";
constexpr const char* kLockSize = "a lock picture is 640 x 412";
constexpr const char* kSixteenColours =
    "a picture has at most 16 colours (convert in.png -colors 16 PNG8:out.png makes one)";

// The pointer drawing's characters in the order of the two mask bits (screen, cursor).
constexpr std::array<char, 4> kPointerChars = {'o', '#', '.', '~'};

} // namespace

// Builds one colour index per pixel plus a 6-bit palette, by one of two routes, and hands both to
// PictureFromPixels. An indexed PNG keeps its own colour numbers; for other PNGs the numbers are
// made up here.
std::string LoadPicture(const std::string& path, Picture& out) {
    PngImage image;
    if (std::string error = ReadImage(path, image, 640, 480, kPictureSize); !error.empty()) return error;
    // Plane rows hold 8 pixels per byte, so a width such as 100 has no whole number of bytes.
    if (image.width % 8 != 0) return SizeError(image, kPictureSize);
    const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    std::vector<uint8_t> indices(count);
    std::vector<uint32_t> colours;
    if (image.indexed) {
        // Only the indices in use matter: a PNG with a longer palette is accepted while every
        // pixel stays below 16.
        for (size_t i = 0; i < count; ++i)
            if (image.indices[i] >= 16)
                return "uses palette index " + std::to_string(image.indices[i]) + "; " + kSixteenColours;
        indices = image.indices;
        colours = image.palette;
    } else {
        // Colours are numbered in order of first appearance, so the top left pixel gets 0. Alpha
        // is masked off, and a transparent pixel therefore counts by its red, green and blue
        // alone.
        for (size_t i = 0; i < count; ++i) {
            const uint32_t rgb = image.pixels[i] & 0xFFFFFFu;
            auto found = std::find(colours.begin(), colours.end(), rgb);
            if (found == colours.end()) {
                // Tested before the push, so the 16th distinct colour still gets index 15 and the
                // 17th ends the load.
                if (colours.size() == 16) return std::string("has more than 16 colours; ") + kSixteenColours;
                colours.push_back(rgb);
                found = colours.end() - 1;
            }
            indices[i] = static_cast<uint8_t>(found - colours.begin());
        }
    }
    Palette6 palette{};
    // The limit drops palette entries past 16 that an indexed PNG may carry, and entries the file
    // lacks stay black. Going from 8 to 6 bits can make two different colours equal, but they keep
    // separate indices.
    for (size_t i = 0; i < std::min<size_t>(colours.size(), 16); ++i)
        palette[i] = {Scale8To6((colours[i] >> 16) & 0xFF), Scale8To6((colours[i] >> 8) & 0xFF),
                      Scale8To6(colours[i] & 0xFF)};
    out = PictureFromPixels(image.width, image.height, indices, palette);
    return {};
}

std::string SavePicture(const std::string& path, const Picture& picture) {
    std::vector<uint32_t> palette;
    // All 16 entries are written in order, used or not, so each pixel's index still points at its
    // own colour.
    for (const auto& c : picture.palette)
        palette.push_back(0xFF000000u | (uint32_t{Scale6To8(c[0])} << 16) | (uint32_t{Scale6To8(c[1])} << 8) |
                          Scale6To8(c[2]));
    const std::vector<uint8_t> pixels = PixelsOfPicture(picture);
    if (!WritePngIndexed(path, 8 * picture.widthBytes, picture.height, pixels.data(), palette))
        return "cannot be written";
    return {};
}

// Accepts either a raw font, recognised only by its length, or a PNG sheet. The signature decides
// which, so a PNG that happens to be 4096 bytes long is still read as a sheet.
std::string LoadFont(const std::string& path, std::string& out) {
    std::string bytes;
    if (std::string error = ReadWholeFile(path, bytes); !error.empty()) return error;
    if (!IsPngFile(bytes)) {
        if (bytes.size() != kFontBytes)
            return "has " + std::to_string(bytes.size()) + " bytes; a raw font has exactly 4096";
        out = bytes;
        return {};
    }
    PngImage image;
    if (std::string error = ReadImage(path, image, 128, 256, kFontSize); !error.empty()) return error;
    if (image.width != 128 || image.height != 256) return SizeError(image, kFontSize);
    out.assign(kFontBytes, '\0');
    for (size_t c = 0; c < 256; ++c)
        for (size_t r = 0; r < 16; ++r) {
            uint8_t bits = 0;
            for (size_t x = 0; x < 8; ++x) {
                // Character c sits in column c % 16 and row c / 16 of the sheet. Code 65 is in
                // column 1, row 4, so its pixels start at x 8, y 64 and its bytes at 16 * 65 =
                // 1040. The leftmost pixel becomes bit 0x80.
                const size_t px = (c % 16) * 8 + x, py = (c / 16) * 16 + r;
                if (IsInk(image.pixels[py * 128 + px])) bits = static_cast<uint8_t>(bits | (0x80u >> x));
            }
            out[16 * c + r] = static_cast<char>(bits);
        }
    return {};
}

// Inverse of the sheet branch of LoadFont. The font must hold all 4096 bytes, as they are indexed
// without a length check.
std::string SaveFont(const std::string& path, std::string_view font) {
    std::vector<uint8_t> pixels(128 * 256, 0);
    for (size_t c = 0; c < 256; ++c)
        for (size_t r = 0; r < 16; ++r)
            for (size_t x = 0; x < 8; ++x)
                if (static_cast<uint8_t>(font[16 * c + r]) & (0x80u >> x))
                    pixels[((c / 16) * 16 + r) * 128 + (c % 16) * 8 + x] = 1;
    if (!WritePngIndexed(path, 128, 256, pixels.data(), {kBlack, kWhite})) return "cannot be written";
    return {};
}

namespace {

// Transparent as '.', black as 'o', white as '#', any other colour as '~'.
std::string PointerRowsFromPng(const std::string& path, std::array<std::string, 16>& rows) {
    // Characters are appended to rows, so the caller must pass in 16 empty strings.
    PngImage image;
    if (std::string error = ReadImage(path, image, 16, 16, kPointerSize); !error.empty()) return error;
    if (image.width != 16 || image.height != 16) return SizeError(image, kPointerSize);
    for (size_t r = 0; r < 16; ++r)
        for (size_t x = 0; x < 16; ++x) {
            const uint32_t p = image.pixels[r * 16 + x];
            // Alpha is tested first, so a transparent pixel gives '.' whatever colour it carries.
            rows[r] += (p >> 24) == 0                 ? '.'
                       : (p & 0xFFFFFFu) == 0         ? 'o'
                       : (p & 0xFFFFFFu) == 0xFFFFFFu ? '#'
                                                      : '~';
        }
    return {};
}

// Sixteen lines of sixteen of . # o ~; blank lines may follow.
std::string PointerRowsFromText(const std::string& bytes, std::array<std::string, 16>& rows) {
    size_t line = 0, start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        // A last line without a line end runs to the end of the data; start then moves past it and
        // the loop stops.
        if (end == std::string::npos) end = bytes.size();
        std::string text = bytes.substr(start, end - start);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        start = end + 1;
        ++line;
        // Only spaces and tabs may follow the 16th line. Within the first 16, a blank line fails
        // the length test below.
        if (line > 16) {
            if (text.find_first_not_of(" \t") != std::string::npos)
                return "line " + std::to_string(line) + ": a pointer drawing has 16 lines";
            continue;
        }
        if (text.size() != 16 || text.find_first_not_of(".#o~") != std::string::npos)
            return "line " + std::to_string(line) + ": 16 characters of . # o ~ expected";
        rows[line - 1] = text;
    }
    // Reached when the data ran out early; an empty file reports 0 lines.
    if (line < 16) return "has " + std::to_string(line) + " lines; a pointer drawing has 16";
    return {};
}

} // namespace

// Both readers yield the same 16 rows of 16 characters, so the packing into mask words below
// serves PNG and text alike.
std::string LoadPointer(const std::string& path, std::string& out) {
    std::string bytes;
    if (std::string error = ReadWholeFile(path, bytes); !error.empty()) return error;
    std::array<std::string, 16> rows;
    const std::string problem =
        IsPngFile(bytes) ? PointerRowsFromPng(path, rows) : PointerRowsFromText(bytes, rows);
    if (!problem.empty()) return problem;
    out.assign(kPointerShapeBytes, '\0');
    for (size_t r = 0; r < 16; ++r) {
        int screen = 0, cursor = 0;
        for (size_t x = 0; x < 16; ++x) {
            // The position in kPointerChars is the two-bit code itself: 'o' 0, '#' 1, '.' 2, '~'
            // 3. The high bit goes to the screen mask and the low bit to the cursor mask. Both
            // readers admit only these four characters, so the search succeeds.
            const auto code = static_cast<size_t>(
                std::find(kPointerChars.begin(), kPointerChars.end(), rows[r][x]) - kPointerChars.begin());
            // The leftmost pixel takes bit 15. A row of '.', '#' and fourteen more '.' gives
            // screen 0xBFFF and cursor 0x4000.
            screen |= static_cast<int>((code >> 1) & 1) << (15 - x);
            cursor |= static_cast<int>(code & 1) << (15 - x);
        }
        // The 16 screen words come first and the 16 cursor words start at byte 32; SavePointer
        // reads the same offsets.
        PutI16(out, 2 * r, screen);
        PutI16(out, 32 + 2 * r, cursor);
    }
    return {};
}

// Writes the text form that PointerRowsFromText accepts, taking bits from 15 down so that the
// leftmost pixel comes first. The shape must hold 64 bytes.
std::string SavePointer(const std::string& path, std::string_view shape) {
    std::string text;
    for (size_t r = 0; r < 16; ++r) {
        const auto screen = static_cast<uint16_t>(GetI16(shape, 2 * r));
        const auto cursor = static_cast<uint16_t>(GetI16(shape, 32 + 2 * r));
        for (int x = 15; x >= 0; --x)
            text += kPointerChars[static_cast<size_t>(((screen >> x) & 1) * 2 + ((cursor >> x) & 1))];
        text += '\n';
    }
    return ReplaceFile(path, text);
}

std::string LoadLock(const std::string& path, std::string& out) {
    PngImage image;
    if (std::string error = ReadImage(path, image, 640, kLockRows, kLockSize); !error.empty()) return error;
    if (image.width != 640 || image.height != kLockRows) return SizeError(image, kLockSize);
    out.assign(kLockBytes, '\0');
    for (int s = 0; s < kLockRows; ++s) {
        // Stored rows are not assumed to be in top-to-bottom order: LockScreenRow maps stored row
        // s to a screen row, and subtracting kLockTop gives the row inside the picture. SaveLock
        // has to use the same mapping.
        const auto y = static_cast<size_t>(LockScreenRow(s) - kLockTop);
        for (size_t x = 0; x < 640; ++x)
            if (IsInk(image.pixels[y * 640 + x]))
                out[80 * static_cast<size_t>(s) + x / 8] = static_cast<char>(
                    static_cast<uint8_t>(out[80 * static_cast<size_t>(s) + x / 8]) | (0x80u >> (x % 8)));
    }
    return {};
}

std::string SaveLock(const std::string& path, std::string_view lock) {
    std::vector<uint8_t> pixels(640 * kLockRows, 0);
    for (int s = 0; s < kLockRows; ++s) {
        uint8_t* row = pixels.data() + 640 * static_cast<size_t>(LockScreenRow(s) - kLockTop);
        // Takes exactly one stored row, so lock must hold kLockRows rows of 80 bytes. Each byte
        // spreads over eight pixels, highest bit on the left.
        for (char byte : lock.substr(80 * static_cast<size_t>(s), 80)) {
            for (unsigned i = 0; i < 8; ++i)
                row[i] = static_cast<uint8_t>((static_cast<uint8_t>(byte) >> (7 - i)) & 1u);
            row += 8;
        }
    }
    if (!WritePngIndexed(path, 640, kLockRows, pixels.data(), {kBlack, kWhite})) return "cannot be written";
    return {};
}

std::string LoadTextLines(const std::string& path, std::vector<std::string>& lines) {
    std::string bytes;
    if (std::string error = ReadWholeFile(path, bytes); !error.empty()) return error;
    // A UTF-8 byte order mark is dropped, or it would become part of the first line.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    // Cleared only once the file has been read. If a later line is refused, the lines before it
    // remain in the vector.
    lines.clear();
    size_t start = 0;
    // Empty lines in the middle are kept: "a", a blank line and "b" give three entries, while an
    // empty file gives none.
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string_view text(bytes.data() + start, end - start);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        std::string line, error;
        if (!ToCp437(text, line, error)) return "line " + std::to_string(lines.size() + 1) + ": " + error;
        // Measured after conversion, where a character takes one byte, so accented letters are not
        // counted by their longer UTF-8 form.
        if (line.size() > 255)
            return "line " + std::to_string(lines.size() + 1) + " has " + std::to_string(line.size()) +
                   " characters; at most 255";
        lines.push_back(line);
        start = end + 1;
    }
    return {};
}

std::string SaveTextLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    // Every line gets a line end, the last one too, so an empty last line survives being loaded
    // again.
    for (const std::string& line : lines) text += Cp437ToUtf8(line) + "\n";
    return ReplaceFile(path, text);
}

} // namespace mv::dat
