// demo-art: draws the demo archive's pictures, builds its font and draws the desktop icons.
//   demo-art UNIFONT_HEX OUT_DIR
#include "demo_font.hpp"
#include "icon.hpp"
#include "pictures.hpp"
#include "resources.hpp"

#include "platform/files.hpp"
#include "platform/png.hpp"

#include <cstdio>
#include <string>

// Exits with 2 for a wrong argument count, 1 when a file cannot be read or written, 0 otherwise. A
// failed write ends the run at once, and main does not remove what it wrote before.
int main(int argc, char** argv) {
    using namespace mv::art;
    if (argc != 3) {
        std::fputs("usage: demo-art UNIFONT_HEX OUT_DIR\n", stderr);
        return 2;
    }
    bool ok = false;
    const std::vector<uint8_t> hex = mv::ReadWholeFile(argv[1], ok);
    if (!ok) {
        std::fprintf(stderr, "demo-art: %s: cannot be read\n", argv[1]);
        return 1;
    }
    const std::string out = std::string(argv[2]) + "/";
    // The view borrows the bytes of hex, which has to live through this call; the explicit length
    // means no closing zero is needed.
    const Font font = BuildDemoFont(std::string_view(reinterpret_cast<const char*>(hex.data()), hex.size()));

    // Every picture is held in memory before the first file is written; only the icons are drawn
    // and written one by one.
    std::vector<Picture> all;
    all.push_back({"titel0.png", DrawTitlePicture(0, font)});
    all.push_back({"titel1.png", DrawTitlePicture(1, font)});
    all.push_back({"buttons.png", DrawButtonBand(font)});
    all.push_back({"schloss.png", DrawLockPicture()});
    all.push_back({"runlogo.png", DrawIntroLogo(font)});
    all.push_back({"logos.png", DrawClosingLogo(font)});
    for (Picture& p : DrawCataloguePictures(font)) all.push_back(std::move(p));

    if (!SaveFontSheet(font, out + "schrift.png")) {
        std::fprintf(stderr, "demo-art: %sschrift.png: cannot be written\n", out.c_str());
        return 1;
    }
    for (const Picture& p : all)
        if (!SaveCanvas(p.canvas, out + p.fileName)) {
            std::fprintf(stderr, "demo-art: %s%s: cannot be written\n", out.c_str(), p.fileName.c_str());
            return 1;
        }
    // Each size is sampled afresh instead of being scaled from a larger one. The temporary pixel
    // vector lives until WritePngRgba returns, so its data() stays valid during the call.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string path = out + "icon-" + std::to_string(size) + ".png";
        if (!mv::WritePngRgba(path, size, size, DrawIcon(font, size).data())) {
            std::fprintf(stderr, "demo-art: %s: cannot be written\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
