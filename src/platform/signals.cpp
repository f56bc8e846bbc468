#include "platform/signals.hpp"

#include <csignal>
#include <cstring>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

namespace mv {

namespace {

#ifndef _WIN32
// Every signal whose default ends the process is caught, so that none leaves the terminal raw or a
// temporary file behind; those not sent by a fault end it as the first four do.
constexpr int kEndSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                               SIGALRM, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGXCPU, SIGSYS, SIGTRAP};
#endif

volatile std::sig_atomic_t gEndSignal = 0;
bool gDeferEnd = false;
void (*volatile gRestore)() = nullptr;
char gTemporary[4096] = {};
volatile std::sig_atomic_t gTemporarySet = 0;

void CleanUpNow() {
    if (gRestore) gRestore();
    if (gTemporarySet) ::unlink(gTemporary);
}

#ifndef _WIN32
void OnEnd(int signal) {
    if (gDeferEnd && gEndSignal == 0) {
        gEndSignal = signal;
        return;
    }
    CleanUpNow();
    ::_exit(128 + signal);
}
#endif

#ifdef _WIN32

// The console's Ctrl+C and Ctrl+Break are SIGINT and SIGBREAK; a closed console window, a logoff
// or a shutdown is SIGTERM and ends at once, since Windows ends the process soon after anyway.
// The handler runs on a thread of its own.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    const bool asks = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    const int signal = event == CTRL_C_EVENT ? SIGINT : event == CTRL_BREAK_EVENT ? SIGBREAK : SIGTERM;
    if (asks && gDeferEnd && gEndSignal == 0) {
        gEndSignal = signal;
        return TRUE;
    }
    CleanUpNow();
    ::ExitProcess(static_cast<UINT>(128 + signal));
}

LONG WINAPI OnException(EXCEPTION_POINTERS*) {
    CleanUpNow();
    return EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int) {
    CleanUpNow();
}

#else

void OnCrash(int signal) {
    CleanUpNow();
    ::raise(signal);
}

void Install(int signal, void (*handler)(int), int flags = 0) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

#endif

} // namespace

void InstallSignalHandlers(bool deferEnd) {
    gDeferEnd = deferEnd;
#ifdef _WIN32
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    ::SetUnhandledExceptionFilter(OnException);
    std::signal(SIGABRT, OnAbort);
#else
    for (int s : kEndSignals) Install(s, OnEnd);
#ifdef SIGRTMIN
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) Install(s, OnEnd);
#endif
    for (int s : kCrashSignals) Install(s, OnCrash, SA_RESETHAND | SA_NODEFER);
    Install(SIGXFSZ, SIG_IGN);
    Install(SIGPIPE, SIG_IGN);
#endif
}

void EndNow(int status, const char* line) {
    CleanUpNow();
    if (::write(STDERR_FILENO, line, static_cast<unsigned>(std::strlen(line))) < 0) {
        // Nothing is left to tell it to.
    }
    ::_exit(status);
}

int EndRequested() {
    return gEndSignal;
}

void SetTerminalRestore(void (*restore)()) {
    gRestore = restore;
}

void SetTemporaryFile(const char* path) {
    gTemporarySet = 0;
    if (path == nullptr) return;
    const size_t n = std::strlen(path);
    if (n >= sizeof gTemporary) return;
    std::memcpy(gTemporary, path, n + 1);
    gTemporarySet = 1;
}

} // namespace mv
