// moltivan-dat check, list and extract on any archive; an archive that check finds sound, extract
// and build turn into an archive that check finds sound again.
#include "dat/build.hpp"
#include "dat/commands.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("moltivan-fuzz-dat-" + std::to_string(::getpid()));
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

void WriteFile(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string archive(reinterpret_cast<const char*>(data), size);
    const bool sound = mv::dat::CheckArchive(archive).empty();

    const fs::path input = Folder() / "MOLTIVAN.DAT", extracted = Folder() / "extracted";
    WriteFile(input, data, size);
    (void)mv::dat::RunCheck(input.string());
    (void)mv::dat::RunList(input.string());
    std::error_code ec;
    fs::remove_all(extracted, ec);
    const int extract = mv::dat::RunExtract(input.string(), extracted.string());
    if (!sound) return 0;
    if (extract != 0) {
        std::fprintf(stderr, "extract failed on an archive that check finds sound\n");
        std::abort();
    }

    mv::dat::BuildRequest request;
    request.manifest = (extracted / "manifest.json").string();
    std::string rebuilt;
    if (const std::string error = mv::dat::BuildArchive(request, rebuilt); !error.empty()) {
        std::fprintf(stderr, "extract wrote a manifest that build refuses: %s\n", error.c_str());
        std::abort();
    }
    if (!mv::dat::CheckArchive(rebuilt).empty()) {
        std::fprintf(stderr, "build made an archive that check finds damaged\n");
        std::abort();
    }
    return 0;
}
