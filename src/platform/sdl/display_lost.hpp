#pragma once
// The X server going away while the program runs (a closed session, a killed Xvfb): Xlib would print
// its own lines and exit; the program says it in one line of its own and ends as an error end.

namespace mv {

// Once SDL has connected to an X display: a lost connection gives the terminal back, removes an
// export's temporary file, prints one line and ends with status 1. Nothing under another driver.
void WatchDisplayConnection();

} // namespace mv
