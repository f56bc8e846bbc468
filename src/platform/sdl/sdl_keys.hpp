#pragma once
// Keys of the window as the program's key strings.

#include <SDL.h>

#include <string>
#include <vector>

namespace mv {

// The key string of a key without a character (Enter, Esc, cursor and function keys, ...), or the
// empty string for keys whose character arrives as text input or that the program never sees.
std::string KeyOfKeyDown(const SDL_Keysym& key);
// The characters of a text input event as code page 437 key strings, appended to keys.
void AppendTextKeys(const char* utf8, std::vector<std::string>& keys);

} // namespace mv
