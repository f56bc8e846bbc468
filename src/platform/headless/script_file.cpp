/*
 * Reads a script from a path or standard input into memory and gives back a problem as text, empty
 * when there is none. ReadScriptFile opens and closes the file, and ReadBounded checks its kind
 * and size.
 */
#include "platform/headless/script_file.hpp"

#include "platform/native_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace mv {

namespace {

std::string ReadBounded(int fd, std::string& text) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return "cannot be read: " + std::string(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return "is a folder, not a script";
    // A device such as /dev/zero or a terminal would be read without end.
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) return "is neither a regular file nor a pipe";
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal that interrupts the read is no error.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return "cannot be read: " + std::string(std::strerror(errno));
        if (n == 0) break;
        // Checked before appending, so text never grows past the limit; exactly kMaxScriptBytes
        // still passes.
        if (text.size() + static_cast<size_t>(n) > kMaxScriptBytes)
            return "is larger than " + std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MB";
        text.append(buffer, static_cast<size_t>(n));
    }
    // A last line without a line end counts as well: "a\nb" has one line end and two lines.
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) +
                         (text.empty() || text.back() == '\n' ? 0 : 1);
    if (lines > kMaxScriptLines) return "has more than " + std::to_string(kMaxScriptLines) + " lines";
    return {};
}

} // namespace

std::string ReadScriptFile(const std::string& path, std::string& text) {
    // Standard input is left open; only a descriptor opened here is closed.
    if (path == "-") return ReadBounded(STDIN_FILENO, text);
    const int fd = OpenReadOnly(path);
    if (fd < 0 && errno == EISDIR) return "is a folder, not a script";
    if (fd < 0) return "cannot be read: " + std::string(std::strerror(errno));
    std::string problem = ReadBounded(fd, text);
    ::close(fd);
    return problem;
}

} // namespace mv
