#include "platform/sdl/display_lost.hpp"

#include "platform/signals.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace mv {

namespace {

struct Display;
using IoErrorHandler = int (*)(Display*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);

int OnDisplayLost(Display*) {
    char line[256];
    const char* name = std::getenv("DISPLAY");
    std::snprintf(line, sizeof line, "moltivan: the connection to the display %s was lost\n",
                  name ? name : "");
    EndNow(1, line);
}

} // namespace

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
