/*
 * Checks what a terminal can be sent under a given locale, and what its typed bytes mean. The
 * first tests take their locale facts as arguments: a request goes in and a mode or a refusal text
 * comes out, then a mode and a predicate for the held characters decide how each screen byte is
 * drawn. They therefore need no locale installed. The last tests ask the C library itself, so they
 * run on a fixture that changes the process-wide LC_CTYPE and puts it back.
 */
#include "console/character_set.h"

#include "support/decoded.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scalelist {
namespace {

// The request's values are, in the order the rows use them, the locale's name, whether the system
// has it, the character set it reports and whether that set holds the umlauts. A row without a
// mode has a refusal text; a row with one expects that text to be empty.
struct ChoiceCase {
    const char* name;
    LocaleRequest request;
    std::optional<CharacterSetMode> mode;
    std::string refusal;
};

// Refusals are compared as whole texts, so a new wording in chooseCharacterSet has to be repeated
// here.
const std::string missingLatin1 =
    "Locale \"de_DE.ISO-8859-1\" ist auf diesem System nicht eingerichtet: ohne sie kann das Terminal nicht "
    "in "
    "ISO-8859-1 bedient werden (einrichten, z. B. mit \"dpkg-reconfigure locales\", oder eine UTF-8-Locale "
    "nehmen, z. B. LANG=de_DE.UTF-8)";
const std::string koi8 =
    "Zeichensatz KOI8-R der Locale \"ru_RU.KOI8-R\" hat keine Umlaute: die Texte des Programms lassen sich "
    "darin nicht zeigen (eine UTF-8- oder Latin-1-Locale nehmen, z. B. LANG=de_DE.UTF-8)";

TEST(CharacterSetTest, TheLocaleChoosesTheTerminalsSet)
{
    using enum CharacterSetMode;
    // The umlaut flag alone does not decide: C, POSIX and an empty name report an ASCII set
    // without umlauts and still get Unicode, while KOI8-R with the same flag is refused.
    const std::vector<ChoiceCase> cases = {
        {"no locale asked for", {"", true, "ANSI_X3.4-1968", false}, Unicode, ""},
        {"C", {"C", true, "ANSI_X3.4-1968", false}, Unicode, ""},
        {"POSIX", {"POSIX", true, "ANSI_X3.4-1968", false}, Unicode, ""},
        {"UTF-8", {"de_DE.UTF-8", true, "UTF-8", true}, Unicode, ""},
        {"utf8 spelt short", {"de_DE.utf8", true, "UTF-8", true}, Unicode, ""},
        {"Latin-1", {"de_DE.ISO-8859-1", true, "ISO-8859-1", true}, Locale, ""},
        {"Latin-9 by its modifier", {"de_DE@euro", true, "ISO-8859-15", true}, Locale, ""},
        {"Windows 1252", {"de_DE.CP1252", true, "CP1252", true}, Locale, ""},
        {"a set without umlauts", {"ru_RU.KOI8-R", true, "KOI8-R", false}, std::nullopt, koi8},
        {"a missing Latin-1 locale", {"de_DE.ISO-8859-1", false, "", false}, std::nullopt, missingLatin1},
        {"a missing locale with a modifier",
         {"de_DE.ISO-8859-15@euro", false, "", false},
         std::nullopt,
         "Locale \"de_DE.ISO-8859-15@euro\" ist auf diesem System nicht eingerichtet: ohne sie kann das "
         "Terminal "
         "nicht in ISO-8859-15 bedient werden (einrichten, z. B. mit \"dpkg-reconfigure locales\", oder eine "
         "UTF-8-Locale nehmen, z. B. LANG=de_DE.UTF-8)"},
        // Missing, but naming UTF-8 or no set at all: today's terminals.
        {"a missing UTF-8 locale", {"de_DE.UTF-8", false, "", false}, Unicode, ""},
        {"a missing locale without a set", {"de_DE", false, "", false}, Unicode, ""},
    };
    for (const auto& c : cases) {
        const CharacterSetChoice choice = chooseCharacterSet(c.request);
        EXPECT_EQ(choice.mode, c.mode) << c.name;
        EXPECT_EQ(choice.refusal, c.refusal) << c.name;
        // The refusal goes to a terminal whose set is in doubt.
        for (const char ch : choice.refusal) {
            // The cast matters where char is signed: a byte such as 0xE4 would be negative there
            // and pass as less than 0x80.
            EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << c.name;
        }
    }
}

// Leaves out both control ranges and DEL, but counts the no-break space 0xA0 as held.
bool latin1Holds(char32_t ch) { return (ch >= 0x20 && ch < 0x7F) || (ch >= 0xA0 && ch <= 0xFF); }
bool asciiHolds(char32_t ch) { return ch >= 0x20 && ch < 0x7F; }
bool allHeld(char32_t) { return true; }

struct GlyphCase {
    const char* name;
    unsigned char byte;
    DrawnGlyph unicode;  // with every glyph held
    DrawnGlyph latin1;   // Locale mode, ISO-8859-1, with the checkerboard
};

TEST(CharacterSetTest, EachByteIsDrawnFromTheTerminalsSet)
{
    // Expects a letter of the line-drawing set, for example 'q' for a horizontal line, with the
    // flag that says so.
    const auto line = [](char letter) { return DrawnGlyph{static_cast<wchar_t>(letter), true}; };
    // Single and double lines share a letter: 0xC4 and 0xCD both become 'q'. A mixed corner or tee
    // falls to the letter of its shape, as 0xC7 does to 't'. What neither the set nor the
    // line-drawing letters hold becomes '?'.
    const std::vector<GlyphCase> cases = {
        {"letter", 'A', {L'A'}, {L'A'}},
        {"a umlaut", 0x84, {L'ä'}, {L'ä'}},
        {"capital U umlaut", 0x9A, {L'Ü'}, {L'Ü'}},
        {"sharp s", 0xE1, {L'ß'}, {L'ß'}},
        {"degree", 0xF8, {L'°'}, {L'°'}},
        {"no-break space", 0xFF, {L'\u00A0'}, {L'\u00A0'}},
        {"horizontal", 0xC4, {L'─'}, line('q')},
        {"vertical", 0xB3, {L'│'}, line('x')},
        {"cross", 0xC5, {L'┼'}, line('n')},
        {"double horizontal", 0xCD, {L'═'}, line('q')},
        {"double vertical", 0xBA, {L'║'}, line('x')},
        {"double upper left", 0xC9, {L'╔'}, line('l')},
        {"double upper right", 0xBB, {L'╗'}, line('k')},
        {"double lower left", 0xC8, {L'╚'}, line('m')},
        {"double lower right", 0xBC, {L'╝'}, line('j')},
        {"double down, single right", 0xC7, {L'╟'}, line('t')},
        {"double down, single left", 0xB6, {L'╢'}, line('u')},
        {"double across, single down", 0xD1, {L'╤'}, line('w')},
        {"double across, single up", 0xCF, {L'╧'}, line('v')},
        {"light shade", 0xB0, {L'░'}, line('a')},
        {"dark shade", 0xB2, {L'▓'}, line('a')},
        {"less or equal", 0xF3, {L'≤'}, line('y')},
        {"pi", 0xE3, {L'π'}, line('{')},
        {"full block", 0xDB, {L'█'}, line('0')},
        {"smiley of the control range", 0x01, {L'☺'}, {L'?'}},
        {"epsilon", 0xEE, {L'ε'}, {L'?'}},
        {"upper half block", 0xDF, {L'▀'}, {L'?'}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(drawnGlyphOf(c.byte, CharacterSetMode::Unicode, allHeld, true), c.unicode) << c.name;
        EXPECT_EQ(drawnGlyphOf(c.byte, CharacterSetMode::Locale, latin1Holds, true), c.latin1) << c.name;
    }
}

TEST(CharacterSetTest, WhatTheSetLacks)
{
    using enum CharacterSetMode;
    // No checkerboard in the terminal's line-drawing set.
    EXPECT_EQ(drawnGlyphOf(0xB0, Locale, latin1Holds, false), (DrawnGlyph{L'#', false}));
    EXPECT_EQ(drawnGlyphOf(0xB1, Locale, latin1Holds, false), (DrawnGlyph{L'#', false}));
    // A set that lacks even the degree sign takes the line-drawing set's.
    EXPECT_EQ(drawnGlyphOf(0xF8, Locale, asciiHolds, true), (DrawnGlyph{L'f', true}));
    // An umlaut has no line-drawing letter to fall back on, unlike the degree sign above.
    EXPECT_EQ(drawnGlyphOf(0x84, Locale, asciiHolds, true), (DrawnGlyph{L'?', false}));
    // UTF-8 never draws through the line-drawing set: a glyph that is not
    // one column wide becomes '?'.
    EXPECT_EQ(drawnGlyphOf(0xC4, Unicode, asciiHolds, true), (DrawnGlyph{L'?', false}));
    EXPECT_EQ(drawnGlyphOf(0xB0, Unicode, asciiHolds, true), (DrawnGlyph{L'?', false}));

    // Whatever a Latin-1 terminal is sent, it has: a character of its set
    // or a letter of the VT100 line-drawing set.
    const std::wstring_view letters = L"`afgjklmnopqrstuvwxyz{|}~0";
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int byte = 0; byte < 256; ++byte) {
        const auto glyph = drawnGlyphOf(static_cast<unsigned char>(byte), Locale, latin1Holds, true);
        if (glyph.lineDrawing) {
            EXPECT_NE(letters.find(glyph.ch), std::wstring_view::npos) << byte;
        } else {
            EXPECT_TRUE(latin1Holds(static_cast<char32_t>(glyph.ch))) << byte;
        }
    }
}

// Sets LC_CTYPE for one test and puts it back.
class CharacterTypeLocale : public ::testing::Test {
protected:
    // With a null name setlocale just reports the current setting. The text is copied because a
    // later setlocale call may overwrite it.
    void SetUp() override { saved_ = std::setlocale(LC_CTYPE, nullptr); }
    void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }
    // False means the system lacks the locale; the setting then stays as it was.
    bool use(const char* name) { return std::setlocale(LC_CTYPE, name) != nullptr; }

private:
    std::string saved_;
};

TEST_F(CharacterTypeLocale, TheLocaleSaysWhatItHolds)
{
    ASSERT_TRUE(use("C"));
    EXPECT_TRUE(localeHolds(U'a'));
    EXPECT_FALSE(localeHolds(U'ä'));
    EXPECT_FALSE(localeHolds(U'─'));
    // Unlike "C", which the C standard guarantees, this locale may be absent, so the test is
    // skipped and does not fail.
    if (!use("C.UTF-8")) {
        GTEST_SKIP() << "no C.UTF-8 locale";
    }
    EXPECT_TRUE(localeHolds(U'ä'));
    EXPECT_TRUE(localeHolds(U'─'));
    EXPECT_FALSE(localeHolds(U'音')) << "two columns wide";
    EXPECT_FALSE(localeHolds(U'\x85')) << "a control character";
}

TEST_F(CharacterTypeLocale, TypedBytesAreDecodedByTheLocale)
{
    if (!use("C.UTF-8")) {
        GTEST_SKIP() << "no C.UTF-8 locale";
    }
    struct Burst {
        const char* name;
        std::string bytes;
        std::u32string characters;
    };
    // Bytes that cannot complete a character are dropped without a substitute: E2 94 begins a
    // three-byte character, the lead C3 cuts it short, and just the umlaut from C3 A4 remains. In
    // new rows, mind that a hex escape also swallows any following hex digits.
    const std::vector<Burst> cases = {
        {"plain", "ab\r", U"ab\r"},
        {"umlauts", "K\xC3\xB6ln", U"Köln"},
        {"a bad byte alone", "\xFFx", U"x"},
        {"cut short by the next lead", "\xE2\x94\xC3\xA4", U"ä"},
        {"cut short by a letter", "\xC3y", U"y"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(decodedBy<LocaleInput>(c.bytes) == c.characters) << c.name;
    }
    // A function key between the bytes of a character ends that character.
    LocaleInput input;
    // C3 B6 in a row would be an o umlaut. After the reset B6 stands alone and gives nothing, and
    // the next letter must still come through unharmed.
    EXPECT_EQ(input.take(0xC3), std::nullopt);
    input.reset();
    EXPECT_EQ(input.take(0xB6), std::nullopt);
    EXPECT_EQ(input.take('a'), U'a');
}

}  // namespace
}  // namespace scalelist
