#pragma once
// Archives for tests, laid out in memory: header, resource index, resources, catalogue, blocks.

#include "program.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace mvtest {

struct TestEntry {
    int level = 0;
    std::string text;                     // title text proper, code page 437
    std::string fileName;                 // up to 12 bytes
    std::vector<std::string> description; // lines, padded or cut to 39
    std::string data;                     // the content block; empty = dataPosition 0
    std::string title37;                  // when not empty: the raw 37-byte title instead
};

struct ArchiveBuilder {
    // In index order. The data of "MOLTIVAN.INI" is replaced by the catalogue of `entries`.
    std::vector<std::pair<std::string, std::string>> resources;
    std::vector<TestEntry> entries;
    void Set(const std::string& name, std::string data);
    std::string Build() const;
};

// A 37-byte title: 2 * level + 1 blanks, the marker 155, the text, then zeros.
std::string MakeTitle(int level, const std::string& text);
// A PictureBlock of width bytes x height rows; planeRows[row * 4 + plane] holds width bytes.
std::string PictureBlockBytes(uint8_t width, int16_t height, const mv::PaletteTable& palette, uint8_t marker,
                              const std::vector<std::string>& planeRows);
// How a test picture's rows are stored: byte for byte, or each plane row as one run and a last
// literal byte, a few bytes a row (for small archives, such as the fuzzers' seeds).
enum class PictureCoding { Literal, Runs };
// A picture of one colour in every pixel.
std::string SolidPicture(uint8_t width, int16_t height, uint8_t colour, const mv::PaletteTable& palette,
                         PictureCoding coding = PictureCoding::Literal);
std::string TextBlockBytes(uint8_t lineWidth, const std::vector<std::string>& lines);
std::string DescriptionBlockBytes(const std::vector<std::string>& lines);
mv::PaletteTable TestPalette();
// Every resource the program needs, with small pictures, the console font and an arrow pointer;
// the catalogue is taken from `entries`.
ArchiveBuilder StandardArchive(PictureCoding coding = PictureCoding::Literal);

} // namespace mvtest
