#pragma once
// The 80 x 25 text console with the print rules of the DOS console.

#include "platform/machine.hpp"

#include <string_view>

namespace mv {

void ConsoleSetColours(Machine& m, int foreground, int background);
void ConsoleLocate(Machine& m, int row, int column);
void ConsolePrint(Machine& m, std::string_view text, bool lineEnd);
void ConsoleLineEnd(Machine& m);
// One blank before the digits (the place of the sign) and one after.
void ConsolePrintNumber(Machine& m, long value, bool lineEnd = false);
void ConsoleClear(Machine& m);
// The 25 rows as UTF-8 text, trailing blanks removed.
std::string ConsoleRowsUtf8(const Console& console);

} // namespace mv
