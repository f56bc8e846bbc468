#include "export/text_export.hpp"

namespace mv {

void ExportTextLines(Program&, int16_t&, int16_t, const std::vector<std::string>&) {}
void ExportTextFromArchive(Program&, int16_t) {}

} // namespace mv
