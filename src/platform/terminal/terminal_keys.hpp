#pragma once
// Bytes typed into a terminal in raw mode (or piped into standard input) turned into the program's
// keys: characters as code page 437 bytes, cursor and function keys as 0 followed by the scan code.

#include <string>
#include <string_view>
#include <vector>

namespace mv {

struct TerminalKeyDecoder {
    std::string pending; // the start of a sequence that has not come in whole yet
    bool afterCarriageReturn = false;
};

// Appends every complete key to keys; an unfinished sequence waits in the decoder.
void DecodeTerminalBytes(TerminalKeyDecoder& decoder, std::string_view bytes, std::vector<std::string>& keys);
// When nothing followed for a moment: a lone Esc is the Esc key, other unfinished sequences are dropped.
void FlushTerminalKeys(TerminalKeyDecoder& decoder, std::vector<std::string>& keys);

} // namespace mv
