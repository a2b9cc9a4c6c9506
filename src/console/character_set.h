#pragma once

#include <cwchar>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Which characters the terminal is sent: the code page's glyphs in UTF-8,
// or the locale's own character set (a Latin-1 terminal) with the frames
// through the terminal's line-drawing set. Kept apart from
// curses_terminal.cpp so that it can be tested without a terminal. Text
// files and file names do not depend on it.

namespace scalelist {

enum class CharacterSetMode {
    Unicode,  // the terminal takes UTF-8
    Locale,   // the terminal takes the locale's set, which lacks the frames
};

// What the environment asks for and what the system made of it.
struct LocaleRequest {
    std::string name;         // LC_ALL, else LC_CTYPE, else LANG; empty when none is set
    bool found = false;       // the system has that locale
    std::string codeset;      // its character set (nl_langinfo), when found
    bool holdsTexts = false;  // that set holds the program's texts (the umlauts and ß)
};

// The mode to run in, or the German reason why the terminal cannot be
// served (a set without umlauts, a locale the system lacks).
struct CharacterSetChoice {
    std::optional<CharacterSetMode> mode;
    std::string refusal;
};

// The C and POSIX locales, no locale asked for at all, or one whose name
// gives no character set the system lacks, keep the UTF-8 of today's
// terminals.
CharacterSetChoice chooseCharacterSet(const LocaleRequest& request);

// Reads the request from the environment and sets LC_CTYPE (only that: the
// numbers and dates do not follow the locale) for the mode chosen: the
// locale itself, or a UTF-8 locale in Unicode mode.
CharacterSetChoice takeTerminalLocale();

// What a cell of one code page byte shows.
struct DrawnGlyph {
    wchar_t ch = L'?';
    // ch is a letter of the terminal's line-drawing set (curses' ACS, 'q' a
    // horizontal line); ncurses falls back on '+', '-' and '|' where the
    // terminal has none.
    bool lineDrawing = false;
    bool operator==(const DrawnGlyph&) const = default;
};

// holds: whether the terminal's set has a character, one column wide.
// checkerboard: whether the terminal's line-drawing set has its shading.
// Unicode mode shows every glyph that is one column wide; Locale mode shows
// the glyphs its set holds, the frames through the line-drawing set (double
// lines as single ones) and the shading as the checkerboard or '#'. What
// neither has becomes '?'.
DrawnGlyph drawnGlyphOf(unsigned char byte, CharacterSetMode mode, const std::function<bool(char32_t)>& holds,
                        bool checkerboard);

// Whether the current LC_CTYPE locale has the character as one column.
bool localeHolds(char32_t ch);

// Gathers typed bytes into characters by the current locale (mbrtowc), for a
// terminal in Locale mode. A byte that cannot start or go on a character is
// dropped alone.
class LocaleInput {
public:
    std::optional<char32_t> take(unsigned char byte);
    // Forgets an unfinished character (a function key came in between).
    void reset()
    {
        state_ = std::mbstate_t{};
        partial_ = false;
    }

private:
    std::mbstate_t state_{};
    bool partial_ = false;
};

}  // namespace scalelist
