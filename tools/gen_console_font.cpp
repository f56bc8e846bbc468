// gen-console-font UNIFONT_HEX OUTPUT_CPP: the 8x16 glyphs of the code page 437 characters from
// GNU Unifont, as the C++ table the console snapshots draw with.
#include "platform/cp437.hpp"

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

// Collects the usable glyphs in a map first, then lays them out in code page order, 16 rows each,
// and writes the table as source text. A wrong argument count exits with 2, a file that cannot be
// opened with 1.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen-console-font UNIFONT_HEX OUTPUT_CPP\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "gen-console-font: cannot read %s\n", argv[1]);
        return 1;
    }
    std::map<char32_t, std::string> glyphs;
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string bits = line.substr(colon + 1);
        if (bits.size() != 32) continue; // only the 8-pixel-wide glyphs
        // If a code point occurs twice, the later line wins.
        glyphs[static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16))] = bits;
    }
    // Zeros stay in place for character 0, which the loop skips, and for characters without a
    // glyph, so these come out blank.
    std::array<unsigned, 4096> font{};
    for (size_t c = 1; c < 256; ++c) {
        const auto it = glyphs.find(mv::kCp437ToUnicode[c]);
        if (it == glyphs.end()) continue;
        // Two hex digits make one row: character 65 fills entries 1040 to 1055, and the digits 18
        // become 24.
        for (size_t r = 0; r < 16; ++r)
            font[16 * c + r] = static_cast<unsigned>(std::stoul(it->second.substr(2 * r, 2), nullptr, 16));
    }
    std::ostringstream out;
    out << "// Generated from GNU Unifont by gen-console-font.\n#include \"platform/console_font.hpp\"\n\n"
           "namespace mv {\n\nconst std::array<uint8_t, 4096> kConsoleFont = {{\n";
    for (size_t i = 0; i < font.size(); ++i) out << font[i] << (i % 16 == 15 ? ",\n" : ",");
    out << "}};\n\n} // namespace mv\n";
    std::ofstream file(argv[2]);
    file << out.str();
    return file ? 0 : 1;
}
