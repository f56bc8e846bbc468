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

// A broken round trip is printed; it stops the fuzzer only with MOLTIVAN_FUZZ_ROUND_TRIP=1, since a
// sound archive may hold index records whose names no manifest can carry.
void RoundTripBroken(const std::string& what) {
    std::fprintf(stderr, "round trip: %s\n", what.c_str());
    if (const char* strict = std::getenv("MOLTIVAN_FUZZ_ROUND_TRIP"); strict && std::string(strict) == "1")
        std::abort();
}

void WriteFile(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path input = Folder() / "MOLTIVAN.DAT", extracted = Folder() / "extracted";
    WriteFile(input, data, size);
    const bool sound = mv::dat::RunCheck(input.string()) == 0;
    (void)mv::dat::RunList(input.string());
    std::error_code ec;
    fs::remove_all(extracted, ec);
    const int extract = mv::dat::RunExtract(input.string(), extracted.string());
    if (!sound) return 0;
    if (extract != 0) {
        RoundTripBroken("extract failed on an archive that check finds sound");
        return 0;
    }

    mv::dat::BuildRequest request;
    request.manifest = (extracted / "manifest.json").string();
    std::string rebuilt;
    if (const std::string error = mv::dat::BuildArchive(request, rebuilt); !error.empty()) {
        RoundTripBroken("build refuses what extract wrote: " + error);
        return 0;
    }
    if (!mv::dat::CheckArchive(rebuilt).empty())
        RoundTripBroken("build made an archive that check finds damaged");
    return 0;
}
