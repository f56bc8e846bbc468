#pragma once
// The editable files an archive is made of: PNG pictures, the font sheet, the pointer drawing, the
// lock picture and UTF-8 texts, both ways.

#include "dat/archive_layout.hpp"
#include "dat/picture_block.hpp"

#include <string>
#include <vector>

namespace mv::dat {

// Each loader returns an empty string on success, else what is wrong with the file.
std::string LoadPicture(const std::string& path, Picture& out);
std::string LoadFont(const std::string& path, std::string& out);
std::string LoadPointer(const std::string& path, std::string& out);
std::string LoadLock(const std::string& path, std::string& out);
// One code page 437 line per line of the file; LF or CR LF; a last line end adds no line.
std::string LoadTextLines(const std::string& path, std::vector<std::string>& lines);

std::string SavePicture(const std::string& path, const Picture& picture);
std::string SaveFont(const std::string& path, std::string_view font);
std::string SavePointer(const std::string& path, std::string_view shape);
std::string SaveLock(const std::string& path, std::string_view lock);
std::string SaveTextLines(const std::string& path, const std::vector<std::string>& lines);

} // namespace mv::dat
