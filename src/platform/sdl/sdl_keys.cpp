/*
 * Turns SDL keyboard events into key strings by two routes: keys without a character are looked up
 * in tables of scan codes, and typed text goes through the decoder for terminal bytes. An empty
 * result from the first route means that the press yields nothing there, so a character is not
 * reported twice. Neither route keeps anything between calls.
 */
#include "platform/sdl/sdl_keys.hpp"

#include "platform/keyboard.hpp"
#include "platform/terminal/terminal_keys.hpp"

namespace mv {

namespace {

struct ScanKey {
    SDL_Keycode key;
    uint8_t scanCode;
};

constexpr ScanKey kScanKeys[] = {{SDLK_F1, scan::F1},         {SDLK_F2, scan::F2},
                                 {SDLK_F3, scan::F3},         {SDLK_F4, scan::F4},
                                 {SDLK_F5, scan::F5},         {SDLK_F6, scan::F6},
                                 {SDLK_F7, scan::F7},         {SDLK_F8, scan::F8},
                                 {SDLK_F9, scan::F9},         {SDLK_F10, scan::F10},
                                 {SDLK_F11, scan::F11},       {SDLK_F12, scan::F12},
                                 {SDLK_HOME, scan::Home},     {SDLK_UP, scan::Up},
                                 {SDLK_PAGEUP, scan::PageUp}, {SDLK_LEFT, scan::Left},
                                 {SDLK_RIGHT, scan::Right},   {SDLK_END, scan::End},
                                 {SDLK_DOWN, scan::Down},     {SDLK_PAGEDOWN, scan::PageDown},
                                 {SDLK_INSERT, scan::Insert}, {SDLK_DELETE, scan::Delete}};

// The keypad's second meaning while Num Lock is off.
constexpr ScanKey kKeypadKeys[] = {{SDLK_KP_7, scan::Home},   {SDLK_KP_8, scan::Up},
                                   {SDLK_KP_9, scan::PageUp}, {SDLK_KP_4, scan::Left},
                                   {SDLK_KP_6, scan::Right},  {SDLK_KP_1, scan::End},
                                   {SDLK_KP_2, scan::Down},   {SDLK_KP_3, scan::PageDown},
                                   {SDLK_KP_0, scan::Insert}, {SDLK_KP_PERIOD, scan::Delete}};

} // namespace

// The fixed keys come first, then the tables, then Control with a letter: for Ctrl+C, SDLK_c -
// SDLK_a + 1 gives character 3. Modifiers do not alter a table key, so Shift+F1 gives the same
// string as F1.
std::string KeyOfKeyDown(const SDL_Keysym& key) {
    switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "\r";
    case SDLK_ESCAPE: return "\x1b";
    case SDLK_BACKSPACE: return "\b";
    case SDLK_TAB: return (key.mod & KMOD_SHIFT) ? ExtendedKey(scan::ShiftTab) : "\t";
    default: break;
    }
    for (const ScanKey& k : kScanKeys)
        if (k.key == key.sym) return ExtendedKey(k.scanCode);
    // With Num Lock on, the keypad digits fall through to the empty result, because SDL then
    // delivers them as text input.
    if ((key.mod & KMOD_NUM) == 0)
        for (const ScanKey& k : kKeypadKeys)
            if (k.key == key.sym) return ExtendedKey(k.scanCode);
    // Control with a letter gives its control character, as the keyboard BIOS does.
    if ((key.mod & KMOD_CTRL) && !(key.mod & KMOD_ALT) && key.sym >= SDLK_a && key.sym <= SDLK_z)
        return std::string(1, static_cast<char>(key.sym - SDLK_a + 1));
    return {};
}

void AppendTextKeys(const char* utf8, std::vector<std::string>& keys) {
    // A new decoder for each call, so bytes left incomplete at the end of one text cannot join the
    // next.
    TerminalKeyDecoder decoder;
    DecodeTerminalBytes(decoder, utf8, keys);
}

} // namespace mv
