#pragma once
// A browser's key press (KeyboardEvent.key and its modifiers) as the program's key: characters as
// code page 437 bytes, cursor and function keys as 0 followed by the scan code.

#include <string>
#include <string_view>

namespace mv {

struct BrowserKey {
    std::string_view key; // KeyboardEvent.key: "a", "ä", "Enter", "F4", "ArrowUp", ...
    bool shift = false, ctrl = false, alt = false;
};

// The empty string for keys the program has no key for.
std::string KeyOfBrowserKey(const BrowserKey& k);

} // namespace mv
