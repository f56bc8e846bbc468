/*
 * Renders the machine's screen and saves it as a PNG under the lowest free number in the machine's
 * directory, handing back the path or the reason for failure in message.
 */
#include "platform/screenshot.hpp"

#include "platform/native_files.hpp"
#include "platform/png.hpp"
#include "platform/render.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace mv {

bool SaveScreenshot(const Machine& m, std::string& message) {
    const Frame picture = RenderScreen(m);
    for (int n = 1; n < 1000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "moltivan-%03d.png", n);
        const std::filesystem::path path = PathFromText(m.directory) / name;
        std::error_code error;
        // exists follows links, so a dangling one counts as absent; is_symlink makes its number
        // taken too.
        if (std::filesystem::exists(path, error) || std::filesystem::is_symlink(path, error)) continue;
        message = TextOfPath(path);
        // Cleared so that an error left by an earlier call is not reported as the reason for this
        // failure.
        errno = 0;
        if (WritePngRgb(message, picture.width, picture.height, picture.pixels.data())) return true;
        message +=
            " cannot be written: " + std::string(errno != 0 ? std::strerror(errno) : "the PNG writer failed");
        return false;
    }
    message = "all of moltivan-001.png to moltivan-999.png exist";
    return false;
}

} // namespace mv
