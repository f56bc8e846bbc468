/*
 * Declares one function, which can change the caller's shownDescription through its reference.
 */
#pragma once

#include "program.hpp"

namespace mv {

void EntryDispatcher(Program& p, int16_t entryIndex, int16_t topPosition, int32_t& shownDescription);

} // namespace mv
