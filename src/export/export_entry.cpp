#include "export/export_entry.hpp"

namespace mv {

void ExportEntry(Program&, int16_t&, int16_t) {}

} // namespace mv
