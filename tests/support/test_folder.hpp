#pragma once
// A folder of a test's own under the system's temporary folder.

#include <string>

namespace mvtest {

// A new, empty folder "STEM-PID-N-R": the process id alone would not do, since Wine gives one out
// again soon, and a folder left by a run that was cut short is never taken over.
std::string NewTestFolder(const std::string& stem);
// Removes the folder and all in it, read-only files too (Windows removes none). Files in it must be
// closed first: Windows removes no open file.
void RemoveTestFolder(const std::string& dir);

} // namespace mvtest
