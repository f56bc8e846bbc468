#include "dat/commands.hpp"
#include "dat/starter.hpp"

#include "platform/files.hpp"

#include <cstdio>
#include <filesystem>

namespace mv::dat {

namespace {

namespace fs = std::filesystem;

std::string WriteStarter(const fs::path& folder) {
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        return folder.string() + ": cannot be looked at: " + ec.message();
    if (fs::exists(status) && !fs::is_directory(status)) return folder.string() + ": is not a folder";
    if (fs::is_directory(status)) {
        const bool empty = fs::is_empty(folder, ec);
        if (ec) return folder.string() + ": cannot be listed: " + ec.message();
        if (!empty) return folder.string() + ": is not empty; new writes only into a new or empty folder";
    }
    for (const StarterFile& file : StarterFiles()) {
        const fs::path path = folder / file.path;
        fs::create_directories(path.parent_path(), ec);
        if (ec) return path.parent_path().string() + ": cannot be created: " + ec.message();
        if (std::string problem = WriteFileAtomically(path.string(), file.bytes); !problem.empty())
            return path.string() + ": " + problem;
    }
    return {};
}

} // namespace

int RunNew(const std::string& folder) {
    if (folder.empty()) {
        std::fprintf(stderr, "moltivan-dat: new: the folder name is empty; see moltivan-dat --help\n");
        return 2;
    }
    if (std::string error = WriteStarter(folder); !error.empty()) {
        std::fprintf(stderr, "moltivan-dat: %s\n", error.c_str());
        return 1;
    }
    const std::string manifest = (fs::path(folder) / "manifest.json").string();
    const std::string archive = (fs::path(folder) / "MOLTIVAN.DAT").string();
    std::printf("A starter project is in %s. Build its archive with\n  moltivan-dat build %s -o %s\n",
                folder.c_str(), manifest.c_str(), archive.c_str());
    return 0;
}

} // namespace mv::dat
