#include "platform/sdl/display_lost.hpp"

#include "platform/signals.hpp"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace mv {

namespace {

using IoErrorHandler = int (*)(Display*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

ErrorHandler earlierHandler = nullptr;

int OnDisplayError(Display* display, XErrorEvent* error) {
    if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
    return earlierHandler ? earlierHandler(display, error) : 0;
}

int OnDisplayLost(Display*) {
    char line[256];
    const char* name = std::getenv("DISPLAY");
    std::snprintf(line, sizeof line, "moltivan: the connection to the display %s was lost\n",
                  name ? name : "");
    EndNow(1, line);
}

} // namespace

void ForgiveLateWakeups() {
    static bool done = false;
    if (done || std::getenv("DISPLAY") == nullptr) return;
    done = true;
    // The library SDL will load for the display; SDL keeps the handler set here as the one it falls
    // back to, also while it closes its connections.
    void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY);
    if (xlib == nullptr) return;
    if (auto set = reinterpret_cast<SetErrorHandler>(::dlsym(xlib, "XSetErrorHandler")))
        earlierHandler = set(OnDisplayError);
}

void WatchDisplayConnection() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    // SDL has loaded Xlib itself; the program only asks the loaded library, and links no Xlib.
    void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (xlib == nullptr) return;
    if (auto set = reinterpret_cast<SetIoErrorHandler>(::dlsym(xlib, "XSetIOErrorHandler")))
        set(OnDisplayLost);
    ::dlclose(xlib);
}

} // namespace mv
