#pragma once
// Whether MOLTIVAN.DAT was cut short: the program reads such a file as it always did (a read at its
// end gives fewer bytes), but says so once at the start.

#include "platform/machine.hpp"

#include <string>

namespace mv {

// How many blocks of the archive in the current directory end past the end of its file; 0 for a
// whole one, and when there is no archive. Blocks are told from the index and the catalogue; all
// but the last inside the file are taken as whole, as the tool lays them out one after the other.
int BlocksPastEnd(const Machine& m);

// The line that says so, or empty when nothing is cut off.
std::string CutShortMessage(int blocks);

} // namespace mv
