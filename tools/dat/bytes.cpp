#include "dat/bytes.hpp"

#include "platform/cp437.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace mv::dat {

namespace fs = std::filesystem;

namespace {

// What the font shows for the bytes 0x01 to 0x1F.
constexpr std::array<char32_t, 32> kControlGraphics = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr char32_t kHouse = 0x2302; // byte 0x7F

std::string Hex(unsigned v, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, v);
    return buffer;
}

// One code point from s at i; false on a malformed sequence.
bool NextCodePoint(std::string_view s, size_t& i, char32_t& c) {
    const auto b = static_cast<uint8_t>(s[i]);
    int extra = 0;
    if (b < 0x80) {
        c = b;
    } else if ((b & 0xE0) == 0xC0) {
        c = b & 0x1Fu;
        extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
        c = b & 0x0Fu;
        extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
        c = b & 0x07u;
        extra = 3;
    } else {
        return false;
    }
    if (i + static_cast<size_t>(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
        const auto t = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
        if ((t & 0xC0) != 0x80) return false;
        c = (c << 6) | (t & 0x3Fu);
    }
    constexpr std::array<char32_t, 4> kSmallest = {0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[static_cast<size_t>(extra)] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    i += static_cast<size_t>(extra) + 1;
    return true;
}

} // namespace

void PutU8(std::string& s, size_t at, int v) {
    s[at] = static_cast<char>(v & 0xFF);
}

void PutI16(std::string& s, size_t at, int v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void PutI32(std::string& s, size_t at, int64_t v) {
    for (size_t i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void AppendI16(std::string& s, int v) {
    s.append(2, '\0');
    PutI16(s, s.size() - 2, v);
}

void AppendI32(std::string& s, int64_t v) {
    s.append(4, '\0');
    PutI32(s, s.size() - 4, v);
}

uint8_t GetU8(std::string_view bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]);
}

int16_t GetI16(std::string_view bytes, size_t at) {
    return static_cast<int16_t>(GetU8(bytes, at) | (GetU8(bytes, at + 1) << 8));
}

int32_t GetI32(std::string_view bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(GetU8(bytes, at + i)) << (8 * i);
    return static_cast<int32_t>(v);
}

bool Inside(std::string_view bytes, int64_t position, int64_t count) {
    return position >= 0 && count >= 0 && position <= static_cast<int64_t>(bytes.size()) &&
           count <= static_cast<int64_t>(bytes.size()) - position;
}

std::string ReadWholeFile(const std::string& path, std::string& out) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return "no such file";
    if (fs::is_directory(path, ec)) return "is a folder, not a file";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot be opened for reading";
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return "cannot be read";
    return {};
}

namespace {

std::string WriteDirectly(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot be opened for writing";
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return out ? "" : "cannot be written";
}

} // namespace

std::string WriteFileAtomically(const std::string& path, std::string_view bytes) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) return "is a folder, not a file";
    // A device or pipe such as /dev/stdout is written into; only files are replaced.
    if (fs::exists(status) && !fs::is_regular_file(status)) return WriteDirectly(path, bytes);
    std::string target = path;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        std::error_code resolving;
        target = fs::weakly_canonical(path, resolving).string();
        if (resolving) return "cannot be resolved: " + resolving.message();
    }
    std::random_device random;
    const std::string temporary = target + ".tmp" + Hex(random() & 0xFFFFFFu, 6);
    if (std::string problem = WriteDirectly(temporary, bytes); !problem.empty()) {
        fs::remove(temporary, ec);
        return problem == "cannot be opened for writing" ? "cannot be created" : problem;
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return "cannot be replaced: " + ec.message();
    }
    return {};
}

bool ToCp437(std::string_view utf8, std::string& out, std::string& error) {
    out.clear();
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = 0;
        if (!NextCodePoint(utf8, i, c)) {
            error = "malformed UTF-8 at byte " + std::to_string(i);
            return false;
        }
        int code = -1;
        if (c < 0x20 || c == 0x7F) {
            code = static_cast<int>(c);
        } else if (c == kHouse) {
            code = 0x7F;
        } else {
            for (size_t k = 1; k < kControlGraphics.size(); ++k)
                if (kControlGraphics[k] == c) code = static_cast<int>(k);
            if (code < 0) code = UnicodeToCp437(c);
        }
        if (code < 0) {
            std::string shown;
            AppendUtf8(shown, c);
            error = "character \"" + shown + "\" (U+" + Hex(static_cast<unsigned>(c), 4) +
                    ") has no code page 437 code";
            return false;
        }
        out += static_cast<char>(code);
    }
    return true;
}

std::string FromCp437(std::string_view cp437) {
    std::string out;
    for (char ch : cp437) {
        const auto b = static_cast<uint8_t>(ch);
        if (b < 0x20)
            AppendUtf8(out, kControlGraphics[b]);
        else if (b == 0x7F)
            AppendUtf8(out, kHouse);
        else
            AppendUtf8(out, kCp437ToUnicode[b]);
    }
    return out;
}

std::string Printable(std::string_view cp437) {
    std::string out;
    for (char ch : cp437) {
        const auto b = static_cast<uint8_t>(ch);
        if (b >= 0x20 && b < 0x7F && b != '\\')
            out += ch;
        else
            out += "\\x" + Hex(b, 2);
    }
    return out;
}

} // namespace mv::dat
