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

// Empty on success, else one line naming the file and what is wrong with it. sources receives every
// file that was read besides the manifest.
std::string BuildArchive(const BuildRequest& request, std::string& archive,
                         std::vector<std::string>* sources = nullptr);
// As BuildArchive, then writes the archive to request.output through a temporary file; refuses an
// output that is the manifest or one of the sources.
std::string BuildArchiveFile(const BuildRequest& request);

} // namespace mv::dat
