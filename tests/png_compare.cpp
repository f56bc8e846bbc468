// png-compare GOLDEN ACTUAL: exit status 0 when both PNGs have the same size and pixels.
#include "platform/native_files.hpp"
#include "platform/png.hpp"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    mv::PrepareStandardStreams();
    if (argc != 3) {
        std::fprintf(stderr, "usage: png-compare GOLDEN ACTUAL\n");
        return 2;
    }
    mv::PngImage a, b;
    for (int i = 1; i <= 2; ++i)
        if (const std::string error = mv::ReadPng(argv[i], i == 1 ? a : b); !error.empty()) {
            std::fprintf(stderr, "png-compare: %s: %s\n", argv[i], error.c_str());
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
