#pragma once
// What a test can ask of the file system. Windows has no permission bits (a folder's read-only
// attribute keeps no one from writing into it) and no limit on the size of a process's files.

#include <csignal>
#include <cstdint>
#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace mvtest {

#ifdef _WIN32
inline constexpr bool kPermissionBits = false;
#else
inline constexpr bool kPermissionBits = true;
#endif

// Files of this process may not grow beyond a limit, so that writing fails partway, as on a full
// disk; where kAvailable is false, a test skips.

#ifdef _WIN32
struct FileSizeLimit {
    static constexpr bool kAvailable = false;
    explicit FileSizeLimit(int64_t) {}
};
#else
struct FileSizeLimit {
    static constexpr bool kAvailable = true;
    rlimit old{};
    explicit FileSizeLimit(int64_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limited = old;
        limited.rlim_cur = static_cast<rlim_t>(bytes);
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
};
#endif

} // namespace mvtest
