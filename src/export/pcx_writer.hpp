#pragma once

#include "platform/files.hpp"
#include "program.hpp"

#include <cstdint>
#include <string>

namespace mv {

// One plane row coded with the PCX run-length rule, runs of at most 63.
void EncodePcxRow(const uint8_t* row, int count, std::string& out);
std::string PcxHeader(uint8_t bytesPerLine, int16_t lineCount, const uint8_t palette[48]);
// Transcodes the PictureBlock at position into out, without drawing.
void PcxWriter(Program& p, int32_t position, OutputFile& out);

} // namespace mv
