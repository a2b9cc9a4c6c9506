/*
 * Decides how the terminal is served and then translates in both directions. At the start
 * takeTerminalLocale() sets LC_CTYPE, gathers what the system offers and lets chooseCharacterSet()
 * pick a mode or refuse. Afterwards drawnGlyphOf() maps code page bytes to what a cell shows, and
 * LocaleInput joins typed bytes into characters. localeHolds() and LocaleInput depend on the
 * process-wide LC_CTYPE, so their answers count only once the locale is set.
 */
#include "console/character_set.h"

#include "base/cp437.h"

#include <langinfo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <utility>

namespace scalelist {
namespace {

// Accepts the spellings in use: "UTF-8", "utf8" and "UTF_8" all reduce to "utf8".
bool isUtf8Name(std::string_view codeset)
{
    std::string plain;
    for (const char c : codeset) {
        if (c != '-' && c != '_') {
            // The cast to unsigned char is needed because tolower() is undefined for negative
            // values other than EOF.
            plain.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return plain == "utf8";
}

// The character set a locale name gives: "de_DE.ISO-8859-1@euro" gives
// "ISO-8859-1"; none for "de_DE".
std::string_view codesetOfName(std::string_view name)
{
    // The result is a view into name and must not outlive it.
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    const std::string_view rest = name.substr(dot + 1);
    return rest.substr(0, rest.find('@'));
}

// Letters of the VT100 line-drawing set, after the arms of each frame piece;
// a double line is drawn single.
constexpr std::array<std::pair<char32_t, char>, 47> lineDrawing{{
    {U'─', 'q'},
    {U'│', 'x'},
    {U'┌', 'l'},
    {U'┐', 'k'},
    {U'└', 'm'},
    {U'┘', 'j'},
    {U'├', 't'},
    {U'┤', 'u'},
    {U'┬', 'w'},
    {U'┴', 'v'},
    {U'┼', 'n'},
    {U'═', 'q'},
    {U'║', 'x'},
    {U'╒', 'l'},
    {U'╓', 'l'},
    {U'╔', 'l'},
    {U'╕', 'k'},
    {U'╖', 'k'},
    {U'╗', 'k'},
    {U'╘', 'm'},
    {U'╙', 'm'},
    {U'╚', 'm'},
    {U'╛', 'j'},
    {U'╜', 'j'},
    {U'╝', 'j'},
    {U'╞', 't'},
    {U'╟', 't'},
    {U'╠', 't'},
    {U'╡', 'u'},
    {U'╢', 'u'},
    {U'╣', 'u'},
    {U'╤', 'w'},
    {U'╥', 'w'},
    {U'╦', 'w'},
    {U'╧', 'v'},
    {U'╨', 'v'},
    {U'╩', 'v'},
    {U'╪', 'n'},
    {U'╫', 'n'},
    {U'╬', 'n'},
    // The few other glyphs of the code page that the set has.
    {U'≤', 'y'},
    {U'≥', 'z'},
    {U'π', '{'},
    {U'█', '0'},
    {U'°', 'f'},
    {U'±', 'g'},
    {U'·', '~'},
}};

// Kept out of the table above because the shading depends on whether the terminal has a
// checkerboard.
bool isShading(char32_t glyph) { return glyph == U'░' || glyph == U'▒' || glyph == U'▓'; }

// What the program writes on the screen: its texts need these beside ASCII.
constexpr std::u32string_view germanLetters = U"äöüÄÖÜß";

// Tests printable ASCII and the umlauts against the active locale, so setlocale() must have
// succeeded before.
bool holdsTexts()
{
    for (char32_t ch = 0x20; ch < 0x7F; ++ch) {
        if (!localeHolds(ch)) {
            return false;
        }
    }
    return std::all_of(germanLetters.begin(), germanLetters.end(), localeHolds);
}

}  // namespace

// The refusals are ASCII: the terminal's set is in doubt.
CharacterSetChoice chooseCharacterSet(const LocaleRequest& request)
{
    const std::string& name = request.name;
    if (name.empty() || name == "C" || name == "POSIX") {
        return {CharacterSetMode::Unicode, {}};
    }
    // A missing locale is harmless as long as its name asks for nothing but UTF-8: "de_DE" and
    // "de_DE.UTF-8" go on in Unicode mode, "de_DE.ISO-8859-1" is refused because its set cannot be
    // produced.
    if (!request.found) {
        const std::string_view codeset = codesetOfName(name);
        if (codeset.empty() || isUtf8Name(codeset)) {
            return {CharacterSetMode::Unicode, {}};
        }
        return {std::nullopt, "Locale \"" + name +
                                  "\" ist auf diesem System nicht eingerichtet: ohne sie kann " +
                                  "das Terminal nicht in " + std::string(codeset) +
                                  " bedient werden (einrichten, z. B. mit \"dpkg-reconfigure locales\", " +
                                  "oder eine UTF-8-Locale nehmen, z. B. LANG=de_DE.UTF-8)"};
    }
    // UTF-8 is tested before holdsTexts, since such a locale would pass that test too and end up
    // in Locale mode.
    if (isUtf8Name(request.codeset)) {
        return {CharacterSetMode::Unicode, {}};
    }
    if (request.holdsTexts) {
        return {CharacterSetMode::Locale, {}};
    }
    return {std::nullopt,
            "Zeichensatz " + request.codeset + " der Locale \"" + name +
                "\" hat keine Umlaute: die Texte des Programms lassen sich darin nicht zeigen " +
                "(eine UTF-8- oder Latin-1-Locale nehmen, z. B. LANG=de_DE.UTF-8)"};
}

CharacterSetChoice takeTerminalLocale()
{
    LocaleRequest request;
    // The order is the one setlocale() itself follows for "", and an empty variable counts as
    // unset. The name therefore belongs to the locale that is tried next.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            request.name = value;
            break;
        }
    }
    // Only the character type: numbers and dates must not follow the
    // user's locale.
    request.found = std::setlocale(LC_CTYPE, "") != nullptr;
    // A failed setlocale() leaves the previous locale active, so its character set must not be
    // recorded as the requested one.
    if (request.found) {
        request.codeset = nl_langinfo(CODESET);
        request.holdsTexts = holdsTexts();
    }
    CharacterSetChoice choice = chooseCharacterSet(request);
    // A refusal has no mode and also leaves here. Unicode mode may have been chosen while the
    // active locale is still "C", whose set is not UTF-8; only then is a substitute needed.
    if (choice.mode != CharacterSetMode::Unicode || isUtf8Name(nl_langinfo(CODESET))) {
        return choice;
    }
    // The first name the system has wins, and the successful call leaves it active.
    for (const char* utf8 : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
        if (std::setlocale(LC_CTYPE, utf8) != nullptr) {
            return choice;
        }
    }
    return {std::nullopt,
            "keine UTF-8-Locale auf diesem System (weder C.UTF-8 noch en_US.UTF-8): die Texte " +
                std::string("des Programms lassen sich nicht zeigen")};
}

DrawnGlyph drawnGlyphOf(unsigned char byte, CharacterSetMode mode, const std::function<bool(char32_t)>& holds,
                        bool checkerboard)
{
    const char32_t glyph = cp437ToUnicode(byte);
    // The terminal's own character comes first: a Latin-1 set holds "°", so that is sent directly
    // and its table entry is not used.
    if (holds(glyph)) {
        return {static_cast<wchar_t>(glyph), false};
    }
    // No line-drawing substitute in Unicode mode: a glyph that fails the test becomes the default
    // '?'.
    if (mode == CharacterSetMode::Unicode) {
        return {};
    }
    for (const auto& [piece, letter] : lineDrawing) {
        if (piece == glyph) {
            // For "╔" this gives 'l' with the flag set, the same corner as for "┌".
            return {static_cast<wchar_t>(letter), true};
        }
    }
    if (isShading(glyph)) {
        return checkerboard ? DrawnGlyph{L'a', true} : DrawnGlyph{L'#', false};
    }
    return {};
}

bool localeHolds(char32_t ch)
{
    const auto wide = static_cast<wchar_t>(ch);
    std::array<char, MB_LEN_MAX> bytes{};
    std::mbstate_t state{};
    // Conversion fails when the locale's set lacks the character. The state is fresh for each
    // call, so one failure cannot affect the next test.
    if (std::wcrtomb(bytes.data(), wide, &state) == static_cast<std::size_t>(-1)) {
        return false;
    }
    // Leaves out control characters (-1), combining marks (0) and double-width characters (2),
    // which would upset the column count.
    return ::wcwidth(wide) == 1;
}

// Gives a character once its last byte is in, and nothing while more bytes are due or when a byte
// is dropped.
std::optional<char32_t> LocaleInput::take(unsigned char byte)
{
    const char ch = static_cast<char>(byte);
    const bool wasPartial = partial_;
    wchar_t wide = 0;
    const std::size_t result = std::mbrtowc(&wide, &ch, 1, &state_);
    // mbrtowc() returns -2 for a valid but unfinished sequence and keeps the bytes so far in
    // state_.
    partial_ = result == static_cast<std::size_t>(-2);
    if (partial_) {
        return std::nullopt;
    }
    if (result == static_cast<std::size_t>(-1)) {
        // After an error the conversion state is unspecified, so it must be cleared before the
        // next byte.
        state_ = std::mbstate_t{};
        // The unfinished character is lost; this byte may start afresh.
        return wasPartial ? take(byte) : std::nullopt;
    }
    return static_cast<char32_t>(wide);
}

}  // namespace scalelist
