#pragma once
// Fixed facts of the archive layout shared by build, list, extract and check.

#include "platform/files.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace mv::dat {

constexpr uint8_t kTitleMarker = 155;
constexpr size_t kTitleBytes = 37;
constexpr size_t kNameBytes = 12;
constexpr size_t kRecordBytes = 57;
constexpr size_t kDescriptionWidth = 39;
constexpr size_t kDescriptionLines = 25;
constexpr int kMaxResources = 255;

// Node symbols in the default lead-in of a title.
constexpr char kSymbolChildren = 1, kSymbolText = 2, kSymbolPicture = 3;

constexpr std::array<std::string_view, 9> kRequiredResources = {"SCHRIFT.FNT", "MAUS.CUR",    "TITEL0.PCX",
                                                                "TITEL1.PCX",  "BUTTONS.PCX", "SCHLOSS.PCX",
                                                                "RUNLOGO.PCX", "LOGOS.PCX",   "MOLTIVAN.INI"};

// A file name the export may create in the current folder: the program's own rule.
using mv::IsPlainFileName;

} // namespace mv::dat
