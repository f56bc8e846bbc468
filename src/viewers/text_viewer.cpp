#include "viewers/text_viewer.hpp"

namespace mv {

void LoadTextBlock(Program&, int32_t, TextViewerState&) {}
void TextViewer(Program&, int16_t&) {}

} // namespace mv
