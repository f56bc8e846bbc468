// png-compare [--centres] GOLDEN ACTUAL: exit status 0 when both PNGs have the same size and pixels.
// With --centres ACTUAL may be an enlargement of GOLDEN (a window's picture): each golden pixel is
// compared with the actual pixel at its centre.
#include "platform/native_files.hpp"
#include "platform/png.hpp"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    mv::PrepareStandardStreams();
    const bool centres = argc == 4 && std::string(argv[1]) == "--centres";
    if (centres) --argc, ++argv;
    if (argc != 3) {
        std::fprintf(stderr, "usage: png-compare [--centres] GOLDEN ACTUAL\n");
        return 2;
    }
    mv::PngImage a, b;
    for (int i = 1; i <= 2; ++i)
        if (const std::string error = mv::ReadPng(argv[i], i == 1 ? a : b); !error.empty()) {
            std::fprintf(stderr, "png-compare: %s: %s\n", argv[i], error.c_str());
            return 2;
        }
    if (centres) {
        mv::PngImage sampled = a;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const auto sx = static_cast<size_t>((2 * x + 1) * b.width / (2 * a.width));
                const auto sy = static_cast<size_t>((2 * y + 1) * b.height / (2 * a.height));
                sampled.pixels[static_cast<size_t>(y) * a.width + x] = b.pixels[sy * b.width + sx];
            }
        b = sampled;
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
