#include "export/pcx_writer.hpp"

namespace mv {

void EncodePcxRow(const uint8_t*, int, std::string&) {}
std::string PcxHeader(uint8_t, int16_t, const uint8_t[48]) { return {}; }
void PcxWriter(Program&, int32_t, OutputFile&) {}

} // namespace mv
