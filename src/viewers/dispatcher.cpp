#include "viewers/dispatcher.hpp"

namespace mv {

void EntryDispatcher(Program&, int16_t&, int16_t&, int32_t&) {}

} // namespace mv
