#pragma once
// Audio and display libraries print their probing failures (no sound card, no Wayland) on standard
// error, which is the terminal the console is drawn in; while one is set up, those lines go nowhere.

#include <fcntl.h>
#include <unistd.h>

namespace mv {

struct QuietErrors {
    int saved = -1;
    QuietErrors() {
        const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (sink < 0) return;
        saved = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
        ::dup2(sink, 2);
        ::close(sink);
    }
    ~QuietErrors() {
        if (saved < 0) return;
        ::dup2(saved, 2);
        ::close(saved);
    }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;
};

} // namespace mv
