#include "platform/files.hpp"

#include "platform/host.hpp"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace mv {

namespace {

std::string PathOf(const Machine& m, std::string_view name) {
    return m.directory.empty() || m.directory == "." ? std::string(name)
                                                     : m.directory + "/" + std::string(name);
}

void RecordFailure(Machine& m, int error) {
    if (m.failures.recording && m.failures.errorNumber == 0) m.failures.errorNumber = error ? error : EIO;
}

} // namespace

bool FileExists(const Machine& m, std::string_view name) {
    struct stat st {};
    return ::stat(PathOf(m, name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool OpenDataFile(const Machine& m, std::string_view name, DataFile& out) {
    out.file.reset(std::fopen(PathOf(m, name).c_str(), "rb"));
    if (!out.file) return false;
    struct stat st {};
    out.size = ::fstat(::fileno(out.file.get()), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
    return true;
}

size_t ReadDataAt(DataFile& file, int64_t position, uint8_t* buffer, size_t count) {
    if (!file.file || position < 0 || position >= file.size || count == 0) return 0;
    if (::fseeko(file.file.get(), static_cast<off_t>(position), SEEK_SET) != 0) return 0;
    return std::fread(buffer, 1, count, file.file.get());
}

std::vector<uint8_t> ReadWholeFile(const std::string& path, bool& ok) {
    std::vector<uint8_t> data;
    ok = false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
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

int TakeFailureRecord(Machine& m) {
    const int error = m.failures.errorNumber;
    m.failures.errorNumber = 0;
    m.failures.recording = false;
    return error;
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 32 || u == 127) return false;
    }
    return true;
}

bool CreateOutputFile(Machine& m, std::string_view name, OutputFile& out) {
    out = OutputFile{};
    out.name = std::string(name);
    if (!IsPlainFileName(name)) {
        RecordFailure(m, EINVAL);
        return false;
    }
    out.target = PathOf(m, name);
    // An existing file that may not be written makes the export fail, as it always did.
    if (::access(out.target.c_str(), F_OK) == 0 && ::access(out.target.c_str(), W_OK) != 0) {
        RecordFailure(m, EACCES);
        return false;
    }
    std::string pattern = PathOf(m, "." + std::string(name) + ".XXXXXX");
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        RecordFailure(m, errno);
        return false;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    out.temporary = pattern;
    out.file.reset(::fdopen(fd, "wb"));
    if (!out.file) {
        ::close(fd);
        ::unlink(out.temporary.c_str());
        RecordFailure(m, errno);
        return false;
    }
    return true;
}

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
    bool ok = !out.failed && std::fflush(out.file.get()) == 0 && ::fsync(::fileno(out.file.get())) == 0;
    ok = std::fclose(out.file.release()) == 0 && ok;
    if (ok) ok = std::rename(out.temporary.c_str(), out.target.c_str()) == 0;
    if (!ok) {
        RecordFailure(m, errno);
        ::unlink(out.temporary.c_str());
        return false;
    }
    if (m.host) m.host->FileWritten(m, out.name, out.bytes);
    return true;
}

void DiscardOutputFile(OutputFile& out) {
    if (out.file) {
        std::fclose(out.file.release());
        ::unlink(out.temporary.c_str());
    }
}

} // namespace mv
