#pragma once
// What the tool adds to the archive format: the lead-in symbols it writes and the plain-name rule.

#include "archive/format.hpp"
#include "platform/files.hpp"

namespace mv::dat {

using namespace mv::format;

// Node symbols in the default lead-in of a title.
constexpr char kSymbolChildren = 1, kSymbolText = 2, kSymbolPicture = 3;

// A file name the export may create in the current folder: the program's own rule.
using mv::IsPlainFileName;

} // namespace mv::dat
