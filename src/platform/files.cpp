/*
 * Reads data files and writes output so that a regular file is replaced only by a finished one.
 * New content goes into a temporary in the target's folder, which CommitTemporary closes and
 * renames over the target; when a step fails, the temporary is removed. An OutputFile goes through
 * create, write and then finish or discard, and its errors land in the machine's failure record.
 * WriteFileAtomically and ReplaceFileAtomically do the whole job in one call and return an error
 * text, empty on success.
 */
#include "platform/files.hpp"

#include "platform/host.hpp"
#include "platform/native_files.hpp"
#include "platform/signals.hpp"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace mv {

namespace {

std::string PathOf(const Machine& m, std::string_view name) {
    return m.directory.empty() || m.directory == "." ? std::string(name)
                                                     : m.directory + "/" + std::string(name);
}

void RecordFailure(Machine& m, int error) {
    // Only the first error of a recording is kept. An unknown error 0 is stored as EIO, because 0
    // in the record means that nothing failed.
    if (m.failures.recording && m.failures.errorNumber == 0) m.failures.errorNumber = error ? error : EIO;
}

// The write permission bits stand for the read-only attribute, also for a user whom the system
// would let write anyway.
bool WriteProtected(const struct stat& st, const std::string& path) {
    return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// 0 when a file can be made in the directory and put in the place of target; else an error number.
int OutputRefused(const Machine& m, const std::string& target) {
    const std::string directory = m.directory.empty() ? "." : m.directory;
    struct stat st {};
    if (::stat(directory.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    if (WriteProtected(st, directory)) return EACCES;
    // A link is accepted without a look at the file it names. This has to come before the stat
    // below, which would follow the link.
    if (IsLink(target)) return 0;
    // A target that does not exist yet is fine; one that exists must be a regular file, and EISDIR
    // stands for every other kind.
    if (::stat(target.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISREG(st.st_mode)) return EISDIR;
    return WriteProtected(st, target) ? EACCES : 0;
}

} // namespace

// Makes the temporary in the target's own folder, because a rename cannot cross file systems. For
// "out/a.txt" process 123 starts with "out/.a.txt.123-0.part", a form that TemporaryOwner must be
// able to read back. On failure the result is null, temporary is empty and callers take the reason
// from errno.
std::FILE* CreateTemporaryBeside(const std::string& target, std::string& temporary) {
    static unsigned serial = 0;
#ifdef _WIN32
    const size_t slash = target.find_last_of("/\\"); // both separate folders on Windows
#else
    const size_t slash = target.rfind('/');
#endif
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary =
            folder + "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".part";
        if (std::FILE* f = CreateNewFile(temporary)) {
            // The file that gets replaced keeps the permissions its owner gave it.
            KeepPermissions(f, target);
            return f;
        }
        // Only a name already taken is worth another try with the next serial number.
        if (errno != EEXIST) break;
    }
    temporary.clear();
    return nullptr;
}

namespace {

// The process id in ".NAME.PID-N.part", or 0 when the name is not one of ours.
pid_t TemporaryOwner(std::string_view name) {
    constexpr std::string_view kEnd = ".part";
    if (name.size() < 2 + kEnd.size() || name[0] != '.' || name.substr(name.size() - kEnd.size()) != kEnd)
        return 0;
    name.remove_suffix(kEnd.size());
    // The last dot separates the owner, so the target's name may hold dots itself: ".a.txt.123-0"
    // gives "123-0".
    const size_t dot = name.rfind('.');
    if (dot == 0 || dot == std::string_view::npos) return 0;
    const std::string_view owner = name.substr(dot + 1);
    const size_t dash = owner.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == owner.size()) return 0;
    const auto digits = [](std::string_view d) {
        return d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // dash is also the number of digits in the process id; at most nine keep std::stol and the
    // cast within range.
    if (!digits(owner.substr(0, dash)) || !digits(owner.substr(dash + 1)) || dash > 9) return 0;
    return static_cast<pid_t>(std::stol(std::string(owner.substr(0, dash))));
}

} // namespace

// Clears away temporaries whose process ended without committing or discarding them. A folder that
// cannot be opened is passed over silently.
void RemoveStaleTemporaries(const std::string& folder) {
    const std::string base = folder.empty() ? "." : folder;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(base.c_str()), &::closedir);
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const pid_t owner = TemporaryOwner(entry->d_name);
        // A process that still runs may still be writing it.
        if (owner <= 0 || owner == ::getpid() || !ProcessGone(static_cast<long>(owner))) continue;
        const std::string path = base + "/" + entry->d_name;
        if (OwnRegularFile(path)) ::unlink(path.c_str());
    }
}

// Takes over f and closes it on success and failure alike, and clears temporary, so the caller may
// use neither afterwards. The order matters: the flush hands the buffered bytes to the system
// before the sync, and the rename comes last, so an error in an earlier step leaves the target as
// it was.
int CommitTemporary(std::FILE* f, std::string& temporary, const std::string& target, SyncToDisk sync) {
    if (!f) return EBADF;
    bool ok = std::fflush(f) == 0;
    int error = ok ? 0 : errno;
    if (ok && sync == SyncToDisk::Yes && (error = SyncFile(f)) != 0) ok = false;
    // The close runs even after a failed flush or sync, but its error counts only when nothing
    // failed before.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && (error = RenameOver(temporary, target)) != 0) ok = false;
    if (!ok) ::unlink(temporary.c_str());
    temporary.clear();
    return ok ? 0 : (error ? error : EIO);
}

std::string WriteFileAtomically(const std::string& path, std::string_view bytes, SyncToDisk sync) {
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return "is a folder, not a file";
    std::string target = path;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or pipe such as /dev/stdout is written into; only files are replaced.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(OpenFile(path, "wb"), &std::fclose);
        if (!f) return "cannot be opened for writing: " + std::string(std::strerror(errno));
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
        // fclose stands first so that the stream is closed after a short write too; release keeps
        // the deleter from closing it again.
        return std::fclose(f.release()) == 0 && written ? "" : "cannot be written";
    }
    // A link is followed, so that the file it names gets the new content and the link stays.
    if (std::string resolved = exists ? ResolvedPath(path) : ""; !resolved.empty()) target = resolved;
    return ReplaceFileAtomically(target, bytes, sync);
}

// Takes the target as it stands; following links and writing into devices is left to
// WriteFileAtomically.
std::string ReplaceFileAtomically(const std::string& target, std::string_view bytes, SyncToDisk sync) {
    std::string temporary;
    std::FILE* f = CreateTemporaryBeside(target, temporary);
    if (!f) return "cannot be created: " + std::string(std::strerror(errno));
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        // Saved at once, because fclose and unlink may change errno.
        const int error = errno;
        std::fclose(f);
        ::unlink(temporary.c_str());
        return "cannot be written: " + std::string(std::strerror(error));
    }
    if (const int error = CommitTemporary(f, temporary, target, sync); error != 0)
        return "cannot be written: " + std::string(std::strerror(error));
    return {};
}

bool FileExists(const Machine& m, std::string_view name) {
    struct stat st {};
    return ::stat(PathOf(m, name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool OpenDataFile(const Machine& m, std::string_view name, DataFile& out) {
    out.file.reset(OpenFile(PathOf(m, name), "rb"));
    if (!out.file) return false;
    struct stat st {};
    // Without a size the open still succeeds, but ReadDataAt then finds every position past the
    // end and reads nothing.
    out.size = ::fstat(::fileno(out.file.get()), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
    return true;
}

// Returns the number of bytes read, which callers have to compare with count: with 100 bytes in
// the file, 20 asked for at position 90 give 10. A position outside the file or a failed seek
// gives 0.
size_t ReadDataAt(DataFile& file, int64_t position, uint8_t* buffer, size_t count) {
    if (!file.file || position < 0 || position >= file.size || count == 0) return 0;
    if (::fseeko(file.file.get(), static_cast<off_t>(position), SEEK_SET) != 0) return 0;
    return std::fread(buffer, 1, count, file.file.get());
}

// An empty file gives no bytes with ok true, so only ok tells it from a failure. After a read
// error the bytes read so far are still returned.
std::vector<uint8_t> ReadWholeFile(const std::string& path, bool& ok) {
    std::vector<uint8_t> data;
    ok = false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(OpenFile(path, "rb"), &std::fclose);
    if (!f) return data;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0)
        data.insert(data.end(), buffer, buffer + n);
    ok = !std::ferror(f.get());
    return data;
}

void BeginFailureRecord(Machine& m) {
    m.failures.recording = true;
    m.failures.errorNumber = 0;
}

// Ends the recording that BeginFailureRecord started; errors after this are not noted until the
// next begin.
int TakeFailureRecord(Machine& m) {
    const int error = m.failures.errorNumber;
    m.failures.errorNumber = 0;
    m.failures.recording = false;
    return error;
}

namespace {

// The device names Windows opens instead of a file, with any extension and in any case; 0xFD is
// the superscript two of code page 437, which Windows takes as a digit there.
constexpr std::string_view kDeviceNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
// These count only with exactly one digit behind them: COM1 is a device, COM and COM10 are not.
constexpr std::string_view kNumberedDevices[] = {"COM", "LPT"};

bool IsDeviceName(std::string_view name) {
    // Cuts from the first dot and then drops trailing blanks, so "nul .txt" is compared as "NUL".
    std::string stem(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (std::string_view device : kDeviceNames)
        if (stem == device) return true;
    for (std::string_view device : kNumberedDevices)
        if (stem.size() == 4 && stem.starts_with(device) &&
            ((stem[3] >= '0' && stem[3] <= '9') || static_cast<unsigned char>(stem[3]) == 0xFD))
            return true;
    return false;
}

} // namespace

bool IsPlainFileName(std::string_view name) {
    // Windows drops a dot or blank at the end of a name, so such a name would reach a different
    // file.
    if (name.empty() || name.back() == '.' || name.back() == ' ' || IsDeviceName(name)) return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

bool CreateOutputFile(Machine& m, std::string_view name, OutputFile& out) {
    // An unfinished file still held in out is closed and its temporary removed before out is used
    // again.
    DiscardOutputFile(out);
    out = OutputFile{};
    out.name = std::string(name);
    if (!IsPlainFileName(name)) {
        RecordFailure(m, EINVAL);
        return false;
    }
    out.target = PathOf(m, NativeFileName(name));
    // Asked beforehand because a rename needs write permission only for the folder and would
    // replace a write-protected file too.
    if (const int error = OutputRefused(m, out.target); error != 0) {
        RecordFailure(m, error);
        return false;
    }
    std::FILE* f = CreateTemporaryBeside(out.target, out.temporary);
    if (!f) {
        RecordFailure(m, errno);
        return false;
    }
    out.file.reset(f);
    SetTemporaryFile(out.temporary.c_str());
    return true;
}

// After the first failed write the later ones do nothing and failed stays set, so a caller can
// write on and test only the result of FinishOutputFile. bytes grows only by blocks written in
// full.
void WriteOutput(Machine& m, OutputFile& out, const uint8_t* bytes, size_t count) {
    if (!out.file || out.failed || count == 0) return;
    if (std::fwrite(bytes, 1, count, out.file.get()) != count) {
        out.failed = true;
        RecordFailure(m, errno);
        return;
    }
    out.bytes += static_cast<int64_t>(count);
}

void WriteOutput(Machine& m, OutputFile& out, std::string_view bytes) {
    WriteOutput(m, out, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool FinishOutputFile(Machine& m, OutputFile& out) {
    if (!out.file) return false;
    // release hands the stream to CommitTemporary, which closes it. After a failed write no commit
    // is tried, and the reset below closes the stream before the temporary is deleted.
    const int error = out.failed ? EIO : CommitTemporary(out.file.release(), out.temporary, out.target);
    out.file.reset();
    const bool ok = error == 0;
    if (!ok) {
        out.failed = true;
        RecordFailure(m, error);
        ::unlink(out.temporary.c_str());
        out.temporary.clear();
        SetTemporaryFile(nullptr);
        return false;
    }
    out.temporary.clear();
    SetTemporaryFile(nullptr);
    // Reached only once the file is in place; the host gets the name the caller gave, not the
    // native one.
    if (m.host) m.host->FileWritten(m, out.name, out.bytes);
    return true;
}

// Does no harm to a finished file: FinishOutputFile has emptied temporary by then, so nothing is
// deleted.
void DiscardOutputFile(OutputFile& out) {
    out.file.reset();
    if (!out.temporary.empty()) {
        ::unlink(out.temporary.c_str());
        SetTemporaryFile(nullptr);
    }
    out.temporary.clear();
}

} // namespace mv
