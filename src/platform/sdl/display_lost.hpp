#pragma once
// The X server going away while the program runs (a closed session, a killed Xvfb): Xlib would print
// its own lines and exit; the program says it in one line of its own and ends as an error end.

namespace mv {

// Before SDL first connects to an X display. SDL wakes its own event wait by sending a message to
// the window over a second connection; when the window is destroyed right after such a wait, the X
// server can take the destruction first and answer the message with an error that Xlib's default
// handler ends the program for (status 1, with its own lines) as the connection closes. That one
// error is harmless and ignored; every other error goes to the handler that was there before.
void ForgiveLateWakeups();

// Once SDL has connected to an X display: a lost connection gives the terminal back, removes an
// export's temporary file, prints one line and ends with status 1. Nothing under another driver.
void WatchDisplayConnection();

} // namespace mv
