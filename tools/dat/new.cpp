/*
 * Writes the starter project into a folder and prints the build command to run next. WriteStarter
 * makes all its checks on the folder before the first write, and RunNew turns its message into an
 * exit status.
 */
#include "dat/commands.hpp"
#include "dat/starter.hpp"

#include "platform/files.hpp"
#include "platform/native_files.hpp"

#include <cstdio>
#include <filesystem>

namespace mv::dat {

namespace {

namespace fs = std::filesystem;

// Returns an empty string on success. fs::status follows links, so a link to an empty folder is
// accepted. A missing folder is the normal case, which is why that one error is let through.
std::string WriteStarter(const fs::path& folder) {
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        return TextOfPath(folder) + ": cannot be looked at: " + ec.message();
    if (fs::exists(status) && !fs::is_directory(status)) return TextOfPath(folder) + ": is not a folder";
    if (fs::is_directory(status)) {
        const bool empty = fs::is_empty(folder, ec);
        if (ec) return TextOfPath(folder) + ": cannot be listed: " + ec.message();
        if (!empty) return TextOfPath(folder) + ": is not empty; new writes only into a new or empty folder";
    }
    // The first failure ends the loop and leaves earlier files in place, so a second try needs the
    // folder emptied first.
    for (const StarterFile& file : StarterFiles()) {
        const fs::path path = folder / PathFromText(std::string(file.path));
        fs::create_directories(path.parent_path(), ec);
        if (ec) return TextOfPath(path.parent_path()) + ": cannot be created: " + ec.message();
        if (std::string problem = WriteFileAtomically(TextOfPath(path), file.bytes); !problem.empty())
            return TextOfPath(path) + ": " + problem;
    }
    return {};
}

} // namespace

// Returns 2 for an empty name and 1 when the folder or a file fails.
int RunNew(const std::string& folder) {
    if (folder.empty()) {
        std::fprintf(stderr, "moltivan-dat: new: the folder name is empty; see moltivan-dat --help\n");
        return 2;
    }
    if (std::string error = WriteStarter(PathFromText(folder)); !error.empty()) {
        std::fprintf(stderr, "moltivan-dat: %s\n", error.c_str());
        return 1;
    }
    const std::string manifest = TextOfPath(PathFromText(folder) / "manifest.json");
    const std::string archive = TextOfPath(PathFromText(folder) / "MOLTIVAN.DAT");
    std::printf("A starter project is in %s. Build its archive with\n  moltivan-dat build %s -o %s\n",
                folder.c_str(), manifest.c_str(), archive.c_str());
    return 0;
}

} // namespace mv::dat
