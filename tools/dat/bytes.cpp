/*
 * Stores numbers as little-endian bytes inside strings and reads them back, reads and replaces
 * whole files, and turns UTF-8 or raw name bytes into other text forms. The field functions check
 * no bounds: a Put needs its bytes to exist already, an Append makes the room and calls the
 * matching Put, and Inside is the test to run before a Get. The file functions return an empty
 * string on success, else the problem. ReadWholeFile gets both its stream and its measured size
 * from OpenRegularFile.
 */
#include "dat/bytes.hpp"

#include "platform/cp437.hpp"
#include "platform/native_files.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace mv::dat {

namespace {

// digits is a least width, not a limit: asked for 4, the value 0x1F600 still gives all five
// digits.
std::string Hex(unsigned v, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, v);
    return buffer;
}

// One code point from s at i; false on a malformed sequence.
bool NextCodePoint(std::string_view s, size_t& i, char32_t& c) {
    // i moves only past a valid character, so after a failure it still marks the start of the bad
    // sequence, which ToCp437 reports.
    const Utf8Character ch = FirstUtf8(s.substr(i));
    if (!ch.valid) return false;
    c = ch.c;
    i += ch.length;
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
    // A negative v keeps its two's complement bytes: -2 is stored as FE FF FF FF. Bits above the
    // low 32 are dropped without notice.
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
    // The two bytes form an int from 0 to 65535 and the cast brings back the sign: FE FF gives
    // 65534, then -2.
    return static_cast<int16_t>(GetU8(bytes, at) | (GetU8(bytes, at + 1) << 8));
}

int32_t GetI32(std::string_view bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(GetU8(bytes, at + i)) << (8 * i);
    return static_cast<int32_t>(v);
}

bool Inside(std::string_view bytes, int64_t position, int64_t count) {
    // Compares count with what is left, since position + count could overflow. With 10 bytes,
    // position 8 and count 3 fail (3 > 2), while position 10 and count 0 pass.
    return position >= 0 && count >= 0 && position <= static_cast<int64_t>(bytes.size()) &&
           count <= static_cast<int64_t>(bytes.size()) - position;
}

std::string OpenRegularFile(const std::string& path, std::FILE*& file, int64_t& size) {
    // Not blocking, so that a pipe without a writer is refused instead of waited for.
    const int fd = OpenForReading(path);
    if (fd < 0)
        return errno == ENOENT   ? "no such file"
               : errno == EISDIR ? "is a folder, not a file"
                                 : "cannot be opened for reading: " + std::string(std::strerror(errno));
    struct stat st {};
    std::string problem;
    // Asks the open descriptor, not the path, so the file judged is the one that gets read.
    if (::fstat(fd, &st) != 0)
        problem = "cannot be read: " + std::string(std::strerror(errno));
    else if (S_ISDIR(st.st_mode))
        problem = "is a folder, not a file";
    else if (S_ISFIFO(st.st_mode))
        problem = "is a pipe, not a file";
    else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        problem = "is a device, not a file";
    else if (!S_ISREG(st.st_mode))
        problem = "is not a regular file";
    else if (!(file = StreamForReading(fd)))
        problem = "cannot be opened for reading: " + std::string(std::strerror(errno));
    // The problem text is complete by now, so close cannot disturb the errno it was made from. On
    // success the stream owns the descriptor and the caller must fclose it.
    if (!problem.empty()) {
        ::close(fd);
        return problem;
    }
    size = static_cast<int64_t>(st.st_size);
    return {};
}

std::string ReadWholeFile(const std::string& path, std::string& out, int64_t room) {
    std::FILE* raw = nullptr;
    int64_t size = 0;
    if (std::string problem = OpenRegularFile(path, raw, size); !problem.empty()) return problem;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(raw, &std::fclose);
    if (size > room) return "has " + std::to_string(size) + " bytes and would make the archive pass 2 GiB";
    out.resize(static_cast<size_t>(size));
    // An empty file needs no read. One that shrank since it was measured gives a short count and
    // fails here.
    if (size > 0 && std::fread(out.data(), 1, out.size(), f.get()) != out.size()) return "cannot be read";
    // A file that grew since it was measured keeps only the bytes measured.
    return {};
}

std::string ReplaceFile(const std::string& path, std::string_view bytes) {
    std::string temporary;
    std::FILE* f = CreateTemporaryBeside(path, temporary);
    if (!f) return "cannot be created: " + std::string(std::strerror(errno));
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        // Kept first, because fclose and remove may both change errno.
        const int error = errno;
        std::fclose(f);
        std::remove(temporary.c_str());
        return "cannot be written: " + std::string(std::strerror(error));
    }
    if (const int error = CommitTemporary(f, temporary, path, SyncToDisk::No); error != 0)
        return "cannot be written: " + std::string(std::strerror(error));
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
        const int code = UnicodeToCp437(c);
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

std::string Printable(std::string_view cp437) {
    std::string out;
    for (char ch : cp437) {
        const auto b = static_cast<uint8_t>(ch);
        // The backslash is escaped too, as \x5C, so a name that itself contains \x41 cannot be
        // mistaken for an escaped byte.
        if (b >= 0x20 && b < 0x7F && b != '\\')
            out += ch;
        else
            out += "\\x" + Hex(b, 2);
    }
    return out;
}

} // namespace mv::dat
