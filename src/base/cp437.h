#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Every text of the system is a string of code page 437 bytes: screen, file
// and printer see the same bytes. Unicode appears only at the terminal.

namespace scalelist {

// The glyph of a CP437 byte (0x00..0x1F and 0x7F as their pictures).
char32_t cp437ToUnicode(unsigned char byte);

// The CP437 byte of a character, if the code page holds it.
std::optional<unsigned char> unicodeToCp437(char32_t ch);

// Converts UTF-8 text to CP437; characters the code page lacks become '?'.
std::string utf8ToCp437(std::string_view utf8);

// Converts CP437 text to UTF-8 (control bytes below 0x20 stay as they are
// when keepControls is set, as a file name needs; otherwise as glyphs).
std::string cp437ToUtf8(std::string_view cp437, bool keepControls = false);

// Decodes one UTF-8 sequence at the start of text; returns the code point and
// its length, or nullopt for an invalid sequence.
std::optional<std::pair<char32_t, std::size_t>> decodeUtf8(std::string_view text);

// Text that another program (a spooler) wrote in the character set of the
// locale (LC_CTYPE), as UTF-8: in a UTF-8 or ASCII locale as it stands,
// otherwise decoded, with '?' for what does not decode.
std::string localeTextToUtf8(std::string_view text);

inline namespace literals {
// Source literals are written readably in UTF-8: "Für welche Orgel?  "_cp437.
inline std::string operator""_cp437(const char* text, std::size_t length)
{
    return utf8ToCp437(std::string_view(text, length));
}
}  // namespace literals

}  // namespace scalelist
