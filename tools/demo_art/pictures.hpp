#pragma once
// The pictures of the demo catalogue, drawn procedurally.

#include "canvas.hpp"

#include <string>
#include <vector>

namespace mv::art {

struct Picture {
    std::string fileName; // the PNG written into the output folder
    Canvas canvas;
};

std::vector<Picture> DrawCataloguePictures(const Font& font);

} // namespace mv::art
