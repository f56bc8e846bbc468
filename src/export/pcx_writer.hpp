#pragma once
// PictureBlocks of the archive turned into PCX files, row by row, without drawing them.

#include "platform/files.hpp"
#include "program.hpp"

#include <cstdint>
#include <string>

namespace mv {

constexpr int kPcxHeaderSize = 128;

// One plane row coded with the PCX run-length rule, runs of at most 63, appended to out.
void EncodePcxRow(const uint8_t* row, int count, std::string& out);
std::string PcxHeader(uint8_t bytesPerLine, int16_t lineCount, const uint8_t palette[48]);
// The limits within which a picture can be shown, and so exported: 1 to 80 bytes, 1 to 480 lines.
bool PcxExportable(uint8_t bytesPerLine, int16_t lineCount);
// Transcodes the PictureBlock at position into out; false when its header is not exportable or the
// archive ends inside the picture.
bool PcxWriter(Program& p, int32_t position, OutputFile& out);

} // namespace mv
