#pragma once
// Signals of the process: whatever way it ends, the terminal is given back and an export's
// temporary file is removed.

namespace mv {

// Ignores SIGXFSZ (a write over the file-size limit then fails with EFBIG and is reported like any
// failed write) and SIGPIPE; a crash signal gives the terminal back and removes the temporary file
// before its default action. Every other signal whose default ends the process (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, the real-time signals, ...): with deferEnd the first only asks
// for the end (EndRequested) and a second one ends at once; without it the first ends at once,
// with exit status 128 + the signal number.
void InstallSignalHandlers(bool deferEnd);
// The signal that asked for the end, or 0.
int EndRequested();

// Async-signal-safe work the handlers do before the process ends.
void SetTerminalRestore(void (*restore)());
// The temporary file an export is writing, removed when a signal ends the process; nullptr clears it.
void SetTemporaryFile(const char* path);
// Ends the process at once from where no exception may pass (a library's callback): the terminal
// back, the temporary file removed, line on standard error, then exit status.
[[noreturn]] void EndNow(int status, const char* line);

} // namespace mv
