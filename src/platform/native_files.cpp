/*
 * Gives the rest of the program one set of file and process calls with two implementations, chosen
 * at compile time by _WIN32. The Windows half widens each UTF-8 path before the system sees it and
 * turns system errors into errno values where the caller expects them. The POSIX half mostly
 * passes straight to the C library. A replacement file can be written with CreateNewFile,
 * KeepPermissions, SyncFile and RenameOver, in that order.
 */
#include "platform/native_files.hpp"

#include "platform/cp437.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/stat.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace mv {

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& text) {
    // The length is passed explicitly, so n counts no terminator; the wstring supplies its own.
    // Empty text gives n = 0 and an empty result.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

int ErrnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    // Errors without a closer match become a general I/O error, so a failure never turns into 0.
    default: return EIO;
    }
}

} // namespace

void PrepareStandardStreams() {
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return ::_wfopen(Wide(path).c_str(), Wide(mode).c_str());
}

std::FILE* CreateNewFile(const std::string& path) {
    const int fd = ::_wopen(Wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                            _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* f = ::_fdopen(fd, "wb");
    // When _fdopen fails the descriptor still belongs to this function; on success fclose on the
    // stream closes it.
    if (!f) ::_close(fd);
    return f;
}

int RenameOver(const std::string& from, const std::string& to) {
    // Windows replaces no read-only file; Wine would, and drop the attribute with it.
    const DWORD attributes = ::GetFileAttributesW(Wide(to).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return EACCES;
    if (::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return ErrnoOf(::GetLastError());
}

int SyncFile(std::FILE* f) {
    // This writes out what the system holds, not the stream's own buffer, so the caller must
    // fflush first.
    return ::_commit(::_fileno(f)) == 0 ? 0 : errno;
}

void KeepPermissions(std::FILE*, const std::string&) {}

std::string ResolvedPath(const std::string& path) {
    return path;
}

bool IsLink(const std::string&) {
    return false;
}

std::string NativeFileName(std::string_view cp437Name) {
    return Cp437ToUtf8(cp437Name);
}

bool ProcessGone(long pid) {
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    // An unused id is reported as an invalid parameter. Other failures, such as denied access, do
    // not prove the process gone, so they give false.
    if (process == nullptr) return ::GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    // A process that has ended can still be opened while someone holds a handle to it, so its exit
    // code decides.
    const bool gone = ::GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    ::CloseHandle(process);
    return gone;
}

bool OwnRegularFile(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
}

int OpenForReading(const std::string& path) {
    const std::wstring name = Wide(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    // Folders are caught here to give EISDIR, as the open itself would report a different error.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = EISDIR;
        return -1;
    }
    return ::_wopen(name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int OpenReadOnly(const std::string& path) {
    return OpenForReading(path);
}

std::FILE* StreamForReading(int fd) {
    return ::_fdopen(fd, "rb");
}

std::FILE* StreamOfBytes(std::string_view bytes) {
    wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
    // GetTempFileNameW with 0 picks a unique name and creates the file, which is why the open
    // below does not ask for creation.
    if (!::GetTempPathW(MAX_PATH + 1, folder) || !::GetTempFileNameW(folder, L"mvd", 0, name)) return nullptr;
    const int fd = ::_wopen(name, _O_RDWR | _O_BINARY | _O_TEMPORARY | _O_NOINHERIT);
    std::FILE* f = fd < 0 ? nullptr : ::_fdopen(fd, "w+b");
    // Without a stream nothing would remove the file reliably, so it is deleted by name. Once the
    // stream exists, _O_TEMPORARY removes the file at fclose.
    if (!f) {
        if (fd >= 0) ::_close(fd);
        ::DeleteFileW(name);
        return nullptr;
    }
    // Flushing here brings out a write error, such as a full disk, while nullptr can still be
    // returned.
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fflush(f) != 0) {
        std::fclose(f);
        return nullptr;
    }
    // Returns to the first byte; a stream also needs a reposition between writing and reading.
    std::rewind(f);
    return f;
}

#else

void PrepareStandardStreams() {}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

std::FILE* CreateNewFile(const std::string& path) {
    return std::fopen(path.c_str(), "wbx");
}

int RenameOver(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int SyncFile(std::FILE* f) {
    return ::fsync(::fileno(f)) == 0 ? 0 : errno;
}

void KeepPermissions(std::FILE* temporary, const std::string& replaced) {
    struct stat st {};
    // lstat does not follow a link, so only a regular file passes on its mode; otherwise the
    // temporary keeps its own. The mask 07777 carries the set-id and sticky bits along with the
    // nine access bits.
    if (::lstat(replaced.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(::fileno(temporary), st.st_mode & 07777);
}

std::string ResolvedPath(const std::string& path) {
    // With nullptr realpath allocates the result, which must be freed after the copy.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string text = resolved;
    std::free(resolved);
    return text;
}

bool IsLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string NativeFileName(std::string_view cp437Name) {
    return std::string(cp437Name);
}

bool ProcessGone(long pid) {
    // EPERM means the process exists but belongs to someone else, so only ESRCH counts as gone.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool OwnRegularFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid();
}

int OpenForReading(const std::string& path) {
    // O_NONBLOCK lets a pipe without a writer open at once; StreamForReading takes the flag off
    // again. O_NOCTTY keeps a terminal from becoming the controlling one.
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

int OpenReadOnly(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
}

std::FILE* StreamForReading(int fd) {
    // Clears only the one flag and keeps the others. On nullptr the descriptor stays open and is
    // still the caller's to close.
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) return nullptr;
    return ::fdopen(fd, "rb");
}

std::FILE* StreamOfBytes(std::string_view bytes) {
    // The stream reads the caller's memory in place; the const_cast holds because mode "rb" never
    // writes.
    return ::fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
}

#endif

} // namespace mv
