#pragma once
// The 80 x 25 text console with the print rules of the DOS console.

#include "platform/machine.hpp"

#include <string_view>

namespace mv {

void ConsoleSetColours(Machine& m, int foreground, int background);
void ConsoleLocate(Machine& m, int row, int column);
// Whether a print ends its line, as a PRINT without a trailing semicolon does.
enum class LineEnd : bool { No, Yes };

void ConsolePrint(Machine& m, std::string_view text, LineEnd lineEnd);
void ConsoleLineEnd(Machine& m);
// One blank before the digits (the place of the sign) and one after.
void ConsolePrintNumber(Machine& m, long value, LineEnd lineEnd = LineEnd::No);
void ConsoleClear(Machine& m);
// The 25 rows as UTF-8 text, trailing blanks removed.
std::string ConsoleRowsUtf8(const Console& console);

} // namespace mv
