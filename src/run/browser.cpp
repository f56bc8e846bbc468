#include "run/browser.hpp"

#include "platform/program_end.hpp"

namespace mv {

void DrawBrowserFrame(Program&, bool) {}
void DrawTitleList(Program&, int16_t) {}
void MainBrowser(Program&) { EndProgram(); }

} // namespace mv
