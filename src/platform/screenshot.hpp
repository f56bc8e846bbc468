#pragma once
// A window's screenshot: the screen as shown, in a numbered PNG file of the current folder.

#include "platform/machine.hpp"

#include <string>

namespace mv {

// The screen as shown (the console in text mode) into the first free moltivan-NNN.png of the
// program's folder: true with the file's path in message, or false with why not.
bool SaveScreenshot(const Machine& m, std::string& message);

} // namespace mv
