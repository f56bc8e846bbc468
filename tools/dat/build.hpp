#pragma once
// `moltivan-dat build`: an archive from a JSON manifest and the files it names.

#include <string>
#include <vector>

namespace mv::dat {

struct BuildRequest {
    std::string manifest;
    std::string output;
    std::vector<std::string> includeDirs; // looked in after the manifest's own folder
};

// Empty on success, else one line naming the file and what is wrong with it.
std::string BuildArchive(const BuildRequest& request, std::string& archive);
// As BuildArchive, then writes the archive to request.output through a temporary file.
std::string BuildArchiveFile(const BuildRequest& request);

} // namespace mv::dat
