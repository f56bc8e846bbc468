// png-compare GOLDEN ACTUAL: exit status 0 when both PNGs have the same size and pixels.
#include "platform/native_files.hpp"
#include "platform/png.hpp"

#include <cstdio>

int main(int argc, char** argv) {
    mv::PrepareStandardStreams();
    if (argc != 3) {
        std::fprintf(stderr, "usage: png-compare GOLDEN ACTUAL\n");
        return 2;
    }
    mv::PngImage a, b;
    std::string error = mv::ReadPng(argv[1], a);
    if (error.empty()) error = mv::ReadPng(argv[2], b);
    if (!error.empty()) {
        std::fprintf(stderr, "png-compare: %s\n", error.c_str());
        return 2;
    }
    if (a.width != b.width || a.height != b.height) {
        std::fprintf(stderr, "png-compare: size %dx%d against %dx%d\n", a.width, a.height, b.width, b.height);
        return 1;
    }
    long differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
    if (differing != 0) {
        std::fprintf(stderr, "png-compare: %ld pixels differ\n", differing);
        return 1;
    }
    return 0;
}
