/*
 * Builds a table of 256 byte strings, one per code page 437 code, in the encoding the user's
 * terminal expects. LocaleCharset finds the name of the codeset and hands it to CharsetFor, which
 * takes each code to Unicode, then to UTF-8, and from there through iconv unless the target is
 * UTF-8 itself. A character that iconv cannot convert falls back to AsciiStandIn, so every code
 * ends up with some glyph.
 */
#include "platform/terminal/terminal_charset.hpp"

#include "platform/cp437.hpp"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace mv {

namespace {

struct StandIn {
    char32_t c;
    const char* ascii;
};

// Letters and signs of code page 437 beyond ASCII, read aloud as a German reader would.
constexpr StandIn kStandIns[] = {
    {U'Ç', "C"},   {U'ü', "ue"},     {U'é', "e"},   {U'â', "a"},  {U'ä', "ae"}, {U'à', "a"},  {U'å', "a"},
    {U'ç', "c"},   {U'ê', "e"},      {U'ë', "e"},   {U'è', "e"},  {U'ï', "i"},  {U'î', "i"},  {U'ì', "i"},
    {U'Ä', "Ae"},  {U'Å', "A"},      {U'É', "E"},   {U'æ', "ae"}, {U'Æ', "AE"}, {U'ô', "o"},  {U'ö', "oe"},
    {U'ò', "o"},   {U'û', "u"},      {U'ù', "u"},   {U'ÿ', "y"},  {U'Ö', "Oe"}, {U'Ü', "Ue"}, {U'¢', "c"},
    {U'£', "L"},   {U'¥', "Y"},      {U'₧', "Pts"}, {U'ƒ', "f"},  {U'á', "a"},  {U'í', "i"},  {U'ó', "o"},
    {U'ú', "u"},   {U'ñ', "n"},      {U'Ñ', "N"},   {U'ª', "a"},  {U'º', "o"},  {U'¿', "?"},  {U'¬', "-"},
    {U'½', "1/2"}, {U'¼', "1/4"},    {U'¡', "!"},   {U'«', "<<"}, {U'»', ">>"}, {U'α', "a"},  {U'ß', "ss"},
    {U'Γ', "G"},   {U'π', "pi"},     {U'Σ', "S"},   {U'σ', "s"},  {U'µ', "u"},  {U'τ', "t"},  {U'Φ', "Ph"},
    {U'Θ', "Th"},  {U'Ω', "O"},      {U'δ', "d"},   {U'∞', "oo"}, {U'φ', "ph"}, {U'ε', "e"},  {U'∩', "n"},
    {U'≡', "="},   {U'±', "+-"},     {U'≥', ">="},  {U'≤', "<="}, {U'⌠', "|"},  {U'⌡', "|"},  {U'÷', "/"},
    {U'≈', "~"},   {U'°', "o"},      {U'∙', "."},   {U'·', "."},  {U'√', "v"},  {U'ⁿ', "n"},  {U'²', "2"},
    {U'■', "#"},   {U'\u00A0', " "}, {U'⌂', "^"},   {U'•', "*"},  {U'◘', "#"},  {U'○', "o"},  {U'◙', "#"},
    {U'♥', "<3"},  {U'♦', "*"},      {U'♣', "*"},   {U'♠', "*"},  {U'☺', ":)"}, {U'☻', ":)"}, {U'♪', "*"},
    {U'♫', "*"},   {U'☼', "*"},      {U'►', ">"},   {U'◄', "<"},  {U'↕', "|"},  {U'‼', "!!"}, {U'¶', "P"},
    {U'§', "S"},   {U'▬', "-"},      {U'↨', "|"},   {U'↑', "^"},  {U'↓', "v"},  {U'→', "->"}, {U'←', "<-"},
    {U'∟', "L"},   {U'↔', "<->"},    {U'▲', "^"},   {U'▼', "v"},  {U'♂', "m"},  {U'♀', "f"},
};

// Case, hyphens and underscores are dropped before comparing, so "UTF-8", "utf8" and "Utf_8" all
// match.
bool IsUtf8(std::string_view codeset) {
    std::string lower;
    for (char ch : codeset)
        if (ch != '-' && ch != '_') lower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return lower == "utf8";
}

} // namespace

std::string AsciiStandIn(char32_t c) {
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    for (const StandIn& s : kStandIns)
        if (s.c == c) return s.ascii;
    if (c == U'─' || c == U'═') return "-";
    if (c == U'│' || c == U'║') return "|";
    // The straight lines must be tested before this range, which contains them too: ─ (0x2500) has
    // already returned "-", while ╬ (0x256C) gets "+" here.
    if (c >= 0x2500 && c <= 0x257F) return "+"; // the other box-drawing pieces are corners and joints
    if (c >= 0x2580 && c <= 0x259F) return "#"; // blocks and shades
    return "?";
}

TerminalCharset CharsetFor(std::string_view codeset) {
    TerminalCharset set;
    set.unicode = IsUtf8(codeset);
    iconv_t convert =
        set.unicode ? reinterpret_cast<iconv_t>(-1) : ::iconv_open(std::string(codeset).c_str(), "UTF-8");
    for (int code = 0; code < 256; ++code) {
        const char32_t c = code == 0 ? U' ' : kCp437ToUnicode[static_cast<size_t>(code)];
        std::string utf8;
        AppendUtf8(utf8, c);
        std::string& glyph = set.glyphs[static_cast<size_t>(code)];
        if (set.unicode) {
            glyph = utf8;
            continue;
        }
        if (convert != reinterpret_cast<iconv_t>(-1)) {
            char result[16];
            char* in = utf8.data();
            size_t inLeft = utf8.size();
            char* outAt = result;
            size_t outLeft = sizeof result;
            ::iconv(convert, nullptr, nullptr, nullptr, nullptr);
            // A glyph counts only if the whole character was consumed and the closing call
            // succeeded. That call appends whatever bytes a stateful encoding needs to return to
            // its initial state, so each glyph can be written on its own, in any order.
            if (::iconv(convert, &in, &inLeft, &outAt, &outLeft) != static_cast<size_t>(-1) && inLeft == 0 &&
                ::iconv(convert, nullptr, nullptr, &outAt, &outLeft) != static_cast<size_t>(-1)) {
                glyph.assign(result, static_cast<size_t>(outAt - result));
                continue;
            }
        }
        glyph = AsciiStandIn(c);
    }
    if (convert != reinterpret_cast<iconv_t>(-1)) ::iconv_close(convert);
    return set;
}

TerminalCharset LocaleCharset() {
    // Asked of a locale object of its own, so that the program's global locale stays "C".
    const locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr)) {
        // A locale that is named but not installed still tells its codeset in its name.
        std::string name;
        // The first variable that is set and not empty wins, the precedence the locale functions
        // themselves use.
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
            if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
                name = value;
                break;
            }
        const size_t dot = name.find('.');
        // For "de_DE.ISO-8859-15@euro" the dot is at 5 and the @ at 17, so 17 - 5 - 1 = 11
        // characters are taken. Without an @, npos keeps the count huge and substr stops at the
        // end of the name.
        const std::string codeset =
            dot == std::string::npos ? "" : name.substr(dot + 1, name.find('@') - dot - 1);
        // A name without a codeset is treated as plain ASCII.
        return CharsetFor(codeset.empty() ? "ANSI_X3.4-1968" : codeset);
    }
    // Copied into a string because the returned pointer may not outlive the locale object freed
    // next.
    const std::string codeset = ::nl_langinfo_l(CODESET, user);
    ::freelocale(user);
    return CharsetFor(codeset);
}

} // namespace mv
