#include "console/key_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace scalelist {
namespace {

struct CodeCase {
    const char* key;
    int code;
    std::optional<KeyEvent> expected;
};

TEST(KeyTableTest, FunctionKeyCodesBecomePcKeys)
{
    const std::vector<CodeCase> cases = {
        {"F1", cursesKey::f0 + 1, KeyEvent::function(1)},
        {"F4", cursesKey::f0 + 4, KeyEvent::function(4)},
        {"F9", cursesKey::f0 + 9, KeyEvent::function(9)},
        {"F10", cursesKey::f0 + 10, KeyEvent::function(10)},
        {"Up", cursesKey::up, KeyEvent::extended(72)},
        {"Down", cursesKey::down, KeyEvent::extended(80)},
        {"Left", cursesKey::left, KeyEvent::extended(75)},
        {"Right", cursesKey::right, KeyEvent::extended(77)},
        {"Home", cursesKey::home, KeyEvent::extended(71)},
        {"End", cursesKey::end, KeyEvent::extended(79)},
        {"PgUp", cursesKey::previousPage, KeyEvent::extended(73)},
        {"PgDn", cursesKey::nextPage, KeyEvent::extended(81)},
        {"Ins", cursesKey::insertChar, KeyEvent::extended(82)},
        {"Del", cursesKey::deleteChar, KeyEvent::extended(83)},
        {"keypad Home", cursesKey::keypadUpperLeft, KeyEvent::extended(71)},
        {"keypad End", cursesKey::keypadLowerLeft, KeyEvent::extended(79)},
        {"keypad PgUp", cursesKey::keypadUpperRight, KeyEvent::extended(73)},
        {"keypad PgDn", cursesKey::keypadLowerRight, KeyEvent::extended(81)},
        {"VT220 Find", cursesKey::find, KeyEvent::extended(71)},
        {"VT220 Select", cursesKey::select, KeyEvent::extended(79)},
        {"Backspace key", cursesKey::backspace, KeyEvent::character(8)},
        {"keypad Enter", cursesKey::enter, KeyEvent::character(13)},
        {"F0", cursesKey::f0, std::nullopt},
        {"F11", cursesKey::f0 + 11, std::nullopt},
        {"keypad centre", cursesKey::keypadCentre, std::nullopt},
        {"resize", cursesKey::resize, std::nullopt},
        {"unknown", 0777, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keyFromCode(c.code), c.expected) << c.key;
    }
}

TEST(KeyTableTest, FunctionKeysCarryTheirScanCodes)
{
    for (int n = 1; n <= 10; ++n) {
        const auto key = keyFromCode(cursesKey::f0 + n);
        ASSERT_TRUE(key) << "F" << n;
        EXPECT_EQ(key->functionKey, n);
        EXPECT_EQ(key->text, (std::string{'\0', static_cast<char>(58 + n)})) << "F" << n;
    }
}

struct CharacterCase {
    const char* key;
    char32_t ch;
    std::optional<KeyEvent> expected;
};

TEST(KeyTableTest, TypedCharactersBecomeCp437Bytes)
{
    const std::vector<CharacterCase> cases = {
        {"Return as CR", U'\r', KeyEvent::character(13)},
        {"Return typed ahead as LF", U'\n', KeyEvent::character(13)},
        {"Backspace as BS", U'\b', KeyEvent::character(8)},
        {"Backspace as DEL", U'\x7F', KeyEvent::character(8)},
        {"Esc", U'\x1B', KeyEvent::character(27)},
        {"blank", U' ', KeyEvent::character(' ')},
        {"letter", U'j', KeyEvent::character('j')},
        {"capital", U'J', KeyEvent::character('J')},
        {"digit", U'7', KeyEvent::character('7')},
        {"point", U'.', KeyEvent::character('.')},
        {"tilde", U'~', KeyEvent::character('~')},
        {"a umlaut", U'ä', KeyEvent::character(0x84)},
        {"o umlaut", U'ö', KeyEvent::character(0x94)},
        {"u umlaut", U'ü', KeyEvent::character(0x81)},
        {"capital A umlaut", U'Ä', KeyEvent::character(0x8E)},
        {"capital O umlaut", U'Ö', KeyEvent::character(0x99)},
        {"capital U umlaut", U'Ü', KeyEvent::character(0x9A)},
        {"sharp s", U'ß', KeyEvent::character(0xE1)},
        {"e acute", U'é', KeyEvent::character(0x82)},
        {"degree", U'°', KeyEvent::character(0xF8)},
        {"box corner", U'┌', KeyEvent::character(0xDA)},
        {"euro sign", U'€', std::nullopt},
        {"o with double acute", U'ő', std::nullopt},
        {"CJK", U'音', std::nullopt},
        {"emoji", U'\U0001F3B5', std::nullopt},
        // Glyphs of the control range would act as Return, Backspace or Esc.
        {"note glyph of CR", U'♪', std::nullopt},
        {"glyph of BS", U'◘', std::nullopt},
        {"glyph of Esc", U'←', std::nullopt},
        {"house glyph of DEL", U'⌂', std::nullopt},
        {"tab", U'\t', std::nullopt},
        {"Ctrl+A", U'\x01', std::nullopt},
        {"NUL", U'\0', std::nullopt},
        {"C1 control", U'\x85', std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keyFromCharacter(c.ch), c.expected) << c.key;
    }
}

struct BurstCase {
    const char* name;
    std::string bytes;  // as the terminal sends them, in one burst
    std::u32string characters;
};

TEST(KeyTableTest, BytesThatAreNoUtf8LoseOnlyThemselves)
{
    const std::vector<BurstCase> cases = {
        {"plain", "ab\r", U"ab\r"},
        {"umlauts", "\xC3\xA4\xC3\x9F", U"äß"},
        {"three and four bytes", "\xE2\x94\x8C\xF0\x9F\x8E\xB5", U"┌\U0001F3B5"},
        {"lead without continuation", "\xC3(A\r", U"(A\r"},
        {"Latin-1 umlauts", "M\xFCnster\r", U"Mnster\r"},
        {"Latin-1 a umlaut before letters", "\xE4xyz", U"xyz"},
        {"stray continuations", "\x80\xBFx", U"x"},
        {"overlong", "\xC1\x81\xE0\x80\x80y", U"y"},
        {"surrogate", "\xED\xA0\x80z", U"z"},
        {"cut short by the next lead", "\xE2\x94\xC3\xA4", U"ä"},
        {"long run of bad bytes", std::string(40, '\xFF') + "\r", U"\r"},
    };
    for (const auto& c : cases) {
        Utf8Input input;
        std::u32string got;
        for (const char byte : c.bytes) {
            if (const auto ch = input.take(static_cast<unsigned char>(byte))) {
                got.push_back(*ch);
            }
        }
        EXPECT_TRUE(got == c.characters) << c.name;
    }
    // A function key between the bytes of a character ends that character.
    Utf8Input input;
    EXPECT_EQ(input.take(0xC3), std::nullopt);
    input.reset();
    EXPECT_EQ(input.take(0xA4), std::nullopt);
    EXPECT_EQ(input.take('a'), U'a');
}

TEST(KeyTableTest, CharacterKeysAreNoFunctionKeys)
{
    for (char32_t ch = 0x20; ch < 0x7F; ++ch) {
        const auto key = keyFromCharacter(ch);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->functionKey, 0);
        EXPECT_EQ(key->text, std::string(1, static_cast<char>(ch)));
    }
}

}  // namespace
}  // namespace scalelist
