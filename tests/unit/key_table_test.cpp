/*
 * Checks the path from what a terminal sends to the key events of a PC. Curses key codes go
 * through keyFromCode and typed characters through keyFromCharacter; Utf8Input builds such
 * characters out of bytes, and SequenceFilter removes escape sequences that ncurses did not
 * recognise. TaughtKeys replays in memory how the extra sequences are merged with a terminal
 * description, so the sequence tests need no terminal. Where an event is expected, an empty
 * optional stands for input that gives none.
 */
#include "console/key_table.h"

#include "support/decoded.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace scalelist {
namespace {

// One curses key code and the event it must become. An empty expected means that keyFromCode must
// answer nothing rather than some default event.
struct CodeCase {
    const char* key;
    int code;
    std::optional<KeyEvent> expected;
};

// Several codes may lead to one event: Home arrives as home, as the keypad's upper left key and as
// the VT220's Find, and all three must give scan code 71. Backspace and keypad Enter must equal
// the events of the typed characters 8 and 13. F0, F11 and the keypad's centre are curses codes
// without an event.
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
    // The PC's scan codes for F1 to F10 run without a gap from 59 to 68, hence 58 + n: F1 is NUL
    // and 59, F10 is NUL and 68. The loop must stop at 10, since F11 gives no event.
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

// CR and LF both give 13, and BS and DEL both give 8, because terminals differ in what Return and
// Backspace send. Printable characters become their code page 437 byte, as ä (U+00E4) becomes
// 0x84. A character the code page lacks, such as the euro sign, gives nothing instead of a
// substitute.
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
    // A broken sequence must not swallow the valid byte that ends it. In E2 94 C3 A4 the lead E2
    // wants two continuation bytes but gets one; C3 starts a new character, so E2 94 are dropped
    // and C3 A4 gives ä. The overlong C1 81 would work out as 0x41, the letter A, and must still
    // be refused.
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
        EXPECT_TRUE(decodedBy<Utf8Input>(c.bytes) == c.characters) << c.name;
    }
    // A function key between the bytes of a character ends that character.
    Utf8Input input;
    EXPECT_EQ(input.take(0xC3), std::nullopt);
    input.reset();
    // Without the reset, A4 would complete C3 to U+00E4, ä. After it, A4 is a stray continuation
    // byte and is dropped; the letter that follows comes out at once, so no half-read state is
    // left.
    EXPECT_EQ(input.take(0xA4), std::nullopt);
    EXPECT_EQ(input.take('a'), U'a');
}

TEST(KeyTableTest, CharacterKeysAreNoFunctionKeys)
{
    // Blank to tilde. 0x7F is left out because it becomes character 8, Backspace. The text must be
    // the one byte, without the leading NUL of function and cursor keys.
    for (char32_t ch = 0x20; ch < 0x7F; ++ch) {
        const auto key = keyFromCharacter(ch);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->functionKey, 0);
        EXPECT_EQ(key->text, std::string(1, static_cast<char>(ch)));
    }
}

// What ncurses makes of the bytes once the terminal has taught it the extra
// sequences over a description that binds `description`.
class TaughtKeys {
public:
    explicit TaughtKeys(std::map<std::string, int> description) : bindings_(std::move(description))
    {
        for (const auto& sequence : extraKeySequences()) {
            const std::string bytes(sequence.bytes);
            const auto found = bindings_.find(bytes);
            // 0 tells codeToDefine that the bytes are not bound yet; otherwise it gets the bound
            // code. An empty answer leaves the binding alone. The lookup is an exact match, so the
            // -1 for a prefix of a longer sequence does not occur here; TheDescriptionWins covers
            // it.
            if (const auto code = codeToDefine(sequence, found == bindings_.end() ? 0 : found->second)) {
                bindings_[bytes] = *code;
            }
        }
    }

    // The event wgetch's answer for these bytes becomes; nothing when the
    // bytes are no key at all (they would arrive one by one).
    std::optional<std::optional<KeyEvent>> eventOf(const std::string& bytes) const
    {
        // The outer optional is empty for unknown bytes, the inner one for a known key without an
        // event. Callers must test the outer one before they dereference it.
        const auto found = bindings_.find(bytes);
        if (found == bindings_.end()) {
            return std::nullopt;
        }
        const int code = found->second;
        // The bindings hold two kinds of number: curses key codes, which lie above 0xFF, and plain
        // characters for the keypad, such as '8' (0x38).
        return code > 0xFF ? keyFromCode(code) : keyFromCharacter(static_cast<char32_t>(code));
    }

private:
    std::map<std::string, int> bindings_;
};

// The function and keypad keys of terminfo's vt100, xterm and linux: vt100
// names the sequences of the keypad's application mode F0 and F5 to F10.
const std::map<std::string, int> vt100Description = {
    {"\x1bOP", cursesKey::f0 + 1},
    {"\x1bOQ", cursesKey::f0 + 2},
    {"\x1bOR", cursesKey::f0 + 3},
    {"\x1bOS", cursesKey::f0 + 4},
    {"\x1bOt", cursesKey::f0 + 5},
    {"\x1bOu", cursesKey::f0 + 6},
    {"\x1bOv", cursesKey::f0 + 7},
    {"\x1bOl", cursesKey::f0 + 8},
    {"\x1bOw", cursesKey::f0 + 9},
    {"\x1bOx", cursesKey::f0 + 10},
    {"\x1bOy", cursesKey::f0 + 0},
    {"\x1bOq", cursesKey::keypadUpperLeft},
    {"\x1bOr", cursesKey::keypadCentre},
    {"\x1bOp", cursesKey::keypadLowerLeft},
    {"\x1bOs", cursesKey::keypadUpperRight},
    {"\x1bOn", cursesKey::keypadLowerRight},
    {"\x1bOM", cursesKey::enter},
    {"\x1bOA", cursesKey::up},
    {"\x1bOB", cursesKey::down},
    {"\x1bOC", cursesKey::right},
    {"\x1bOD", cursesKey::left},
};
// Names ESC O w the keypad's upper left key, where vt100 makes it F9, so the same bytes must give
// different events under the two. F11 to F13 are bound although they give no event.
const std::map<std::string, int> xtermDescription = {
    {"\x1bOP", cursesKey::f0 + 1},     {"\x1bOQ", cursesKey::f0 + 2},
    {"\x1bOR", cursesKey::f0 + 3},     {"\x1bOS", cursesKey::f0 + 4},
    {"\x1b[15~", cursesKey::f0 + 5},   {"\x1b[17~", cursesKey::f0 + 6},
    {"\x1b[18~", cursesKey::f0 + 7},   {"\x1b[19~", cursesKey::f0 + 8},
    {"\x1b[20~", cursesKey::f0 + 9},   {"\x1b[21~", cursesKey::f0 + 10},
    {"\x1b[23~", cursesKey::f0 + 11},  {"\x1b[24~", cursesKey::f0 + 12},
    {"\x1b[1;2P", cursesKey::f0 + 13}, {"\x1bOw", cursesKey::keypadUpperLeft},
    {"\x1bOH", cursesKey::home},       {"\x1b[3~", cursesKey::deleteChar},
};
const std::map<std::string, int> linuxDescription = {
    {"\x1b[[A", cursesKey::f0 + 1},   {"\x1b[[B", cursesKey::f0 + 2},      {"\x1b[[C", cursesKey::f0 + 3},
    {"\x1b[[D", cursesKey::f0 + 4},   {"\x1b[[E", cursesKey::f0 + 5},      {"\x1b[17~", cursesKey::f0 + 6},
    {"\x1b[21~", cursesKey::f0 + 10}, {"\x1b[G", cursesKey::keypadCentre}, {"\x1b[1~", cursesKey::home},
};

struct SequenceCase {
    const char* key;
    std::string bytes;
    std::optional<KeyEvent> expected;
};

// Every terminal's F1 to F10, whatever TERM says.
const std::vector<SequenceCase> functionKeyCases = {
    {"xterm F1", "\x1bOP", KeyEvent::function(1)},
    {"xterm F2", "\x1bOQ", KeyEvent::function(2)},
    {"xterm F3", "\x1bOR", KeyEvent::function(3)},
    {"xterm F4", "\x1bOS", KeyEvent::function(4)},
    {"rxvt/PuTTY F1", "\x1b[11~", KeyEvent::function(1)},
    {"rxvt/PuTTY F2", "\x1b[12~", KeyEvent::function(2)},
    {"rxvt/PuTTY F3", "\x1b[13~", KeyEvent::function(3)},
    {"rxvt/PuTTY F4", "\x1b[14~", KeyEvent::function(4)},
    {"Linux F1", "\x1b[[A", KeyEvent::function(1)},
    {"Linux F2", "\x1b[[B", KeyEvent::function(2)},
    {"Linux F3", "\x1b[[C", KeyEvent::function(3)},
    {"Linux F4", "\x1b[[D", KeyEvent::function(4)},
    {"Linux F5", "\x1b[[E", KeyEvent::function(5)},
    {"F5", "\x1b[15~", KeyEvent::function(5)},
    {"F6", "\x1b[17~", KeyEvent::function(6)},
    {"F7", "\x1b[18~", KeyEvent::function(7)},
    {"F8", "\x1b[19~", KeyEvent::function(8)},
    {"F9", "\x1b[20~", KeyEvent::function(9)},
    {"F10", "\x1b[21~", KeyEvent::function(10)},
    {"PuTTY VT100+ F5", "\x1bOT", KeyEvent::function(5)},
    {"PuTTY VT100+ F6", "\x1bOU", KeyEvent::function(6)},
    {"PuTTY VT100+ F7", "\x1bOV", KeyEvent::function(7)},
    {"PuTTY VT100+ F8", "\x1bOW", KeyEvent::function(8)},
    {"PuTTY VT100+ F9", "\x1bOX", KeyEvent::function(9)},
    {"PuTTY VT100+ F10", "\x1bOY", KeyEvent::function(10)},
    // Known, so not typed into a field, but no key of the system.
    {"F11", "\x1b[23~", std::nullopt},
    {"F12", "\x1b[24~", std::nullopt},
    {"Up", "\x1b[A", KeyEvent::extended(72)},
    {"Up in cursor mode", "\x1bOA", KeyEvent::extended(72)},
    {"Left", "\x1b[D", KeyEvent::extended(75)},
    {"Home", "\x1b[1~", KeyEvent::extended(71)},
    {"xterm Home", "\x1b[H", KeyEvent::extended(71)},
    {"rxvt End", "\x1b[8~", KeyEvent::extended(79)},
    {"Del", "\x1b[3~", KeyEvent::extended(83)},
    {"PgDn", "\x1b[6~", KeyEvent::extended(81)},
    {"keypad Enter", "\x1bOM", KeyEvent::character(13)},
};

// Runs the whole list under four descriptions. Under the empty one each key has to come from the
// extra sequences alone; the others show that a description's own bindings lead to the same
// events.
TEST(KeySequenceTest, FunctionKeysArriveWhateverTermSays)
{
    const std::vector<std::pair<const char*, std::map<std::string, int>>> descriptions = {
        {"vt100", vt100Description}, {"xterm", xtermDescription}, {"linux", linuxDescription}, {"none", {}}};
    for (const auto& [term, description] : descriptions) {
        const TaughtKeys keys(description);
        for (const auto& c : functionKeyCases) {
            const auto event = keys.eventOf(c.bytes);
            // Unknown bytes are an error even where no event is expected: F11 must be known, or
            // its bytes would arrive one by one as typed characters.
            ASSERT_TRUE(event) << "TERM=" << term << ": " << c.key << " is not known";
            EXPECT_EQ(*event, c.expected) << "TERM=" << term << ": " << c.key;
        }
    }
    // The description's own keys beyond the table stay as they are.
    const auto shiftF1 = TaughtKeys(xtermDescription).eventOf("\x1b[1;2P");
    ASSERT_TRUE(shiftF1);
    EXPECT_EQ(*shiftF1, std::nullopt);
}

// The sequences of the keypad's application mode mean what the description
// says; where it says nothing, the keypad's characters.
TEST(KeySequenceTest, KeypadSequencesFollowTheDescription)
{
    // The vt100 description binds these sequences to function keys and keypad corners, so the
    // extra table's characters must give way: ESC O x is F10 here and not 8. ESC O m is not in the
    // description and becomes the minus sign.
    const std::vector<SequenceCase> vt100 = {
        {"F10", "\x1bOx", KeyEvent::function(10)},
        {"F9", "\x1bOw", KeyEvent::function(9)},
        {"F8", "\x1bOl", KeyEvent::function(8)},
        {"F5", "\x1bOt", KeyEvent::function(5)},
        {"F6", "\x1bOu", KeyEvent::function(6)},
        {"F7", "\x1bOv", KeyEvent::function(7)},
        {"F0, no key of the system", "\x1bOy", std::nullopt},
        {"keypad upper left", "\x1bOq", KeyEvent::extended(71)},
        {"keypad upper right", "\x1bOs", KeyEvent::extended(73)},
        {"keypad lower left", "\x1bOp", KeyEvent::extended(79)},
        {"keypad lower right", "\x1bOn", KeyEvent::extended(81)},
        {"keypad centre", "\x1bOr", std::nullopt},
        {"keypad minus, unnamed", "\x1bOm", KeyEvent::character('-')},
    };
    const std::vector<SequenceCase> unnamed = {
        {"keypad 8", "\x1bOx", KeyEvent::character('8')},
        {"keypad 9", "\x1bOy", KeyEvent::character('9')},
        {"keypad 0", "\x1bOp", KeyEvent::character('0')},
        {"keypad 4", "\x1bOt", KeyEvent::character('4')},
        {"keypad point", "\x1bOn", KeyEvent::character('.')},
        {"keypad comma", "\x1bOl", KeyEvent::character(',')},
        {"keypad plus", "\x1bOk", KeyEvent::character('+')},
        {"keypad divide", "\x1bOo", KeyEvent::character('/')},
    };
    // The choice is made for each sequence and not for the terminal as a whole: xterm's
    // description binds ESC O w, so that is Home, but not ESC O x, which becomes the digit 8.
    const std::vector<SequenceCase> xterm = {
        {"keypad 7 as xterm names it", "\x1bOw", KeyEvent::extended(71)},
        {"keypad 8", "\x1bOx", KeyEvent::character('8')},
    };
    const std::vector<std::tuple<const char*, std::map<std::string, int>, std::vector<SequenceCase>>>
        terminals = {
            {"vt100", vt100Description, vt100},
            {"linux", linuxDescription, unnamed},
            {"none", {}, unnamed},
            {"xterm", xtermDescription, xterm},
        };
    for (const auto& [term, description, cases] : terminals) {
        const TaughtKeys keys(description);
        for (const auto& c : cases) {
            const auto event = keys.eventOf(c.bytes);
            ASSERT_TRUE(event) << "TERM=" << term << ": " << c.key << " is not known";
            EXPECT_EQ(*event, c.expected) << "TERM=" << term << ": " << c.key;
        }
    }
}

struct TransmitCase {
    const char* terminal;
    std::string smkx;
    std::string sent;
};

TEST(KeySequenceTest, TheKeypadTransmitStringKeepsTheKeypadNumeric)
{
    // ESC = selects the keypad's application mode and ESC > its numeric mode, so each ESC = is
    // replaced wherever it stands and the rest is kept. An equals sign counts only right after an
    // Esc: ESC [ = 1 h = holds two and keeps both. An Esc as the last byte is kept as well.
    const std::vector<TransmitCase> cases = {
        {"vt100 and xterm", "\x1b[?1h\x1b=", "\x1b[?1h\x1b>"},
        {"rxvt", "\x1b=", "\x1b>"},
        {"the keypad's mode first", "\x1b=\x1b[?1h", "\x1b>\x1b[?1h"},
        {"twice", "\x1b=\x1b[?1h\x1b=", "\x1b>\x1b[?1h\x1b>"},
        {"cursor keys only", "\x1b[?1h", "\x1b[?1h"},
        {"an equals sign that is no escape", "\x1b[=1h=", "\x1b[=1h="},
        {"an Esc at the end", "\x1b[?1h\x1b", "\x1b[?1h\x1b"},
        {"none (the Linux console)", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numericKeypadTransmit(c.smkx), c.sent) << c.terminal;
    }
}

TEST(KeySequenceTest, NoSequenceIsAPrefixOfAnother)
{
    // ncurses cannot hold both, and the shorter would end the longer.
    const auto sequences = extraKeySequences();
    for (const auto& a : sequences) {
        ASSERT_GE(a.bytes.size(), 3U);
        EXPECT_EQ(a.bytes[0], '\x1b');
        for (const auto& b : sequences) {
            // Compares addresses, not contents, to skip only the entry itself. Two entries with
            // equal bytes are therefore caught too, as a string is a prefix of itself. The loops
            // meet each pair in both orders, so one direction per step is enough.
            if (&a != &b) {
                EXPECT_FALSE(b.bytes.starts_with(a.bytes)) << a.bytes.substr(1) << " / " << b.bytes.substr(1);
            }
        }
    }
}

// Codes are ints, because one burst mixes bytes with curses key codes above 0xFF. delivered is the
// whole output, including what the end of the burst releases.
struct FilterCase {
    const char* name;
    std::vector<int> burst;  // what wgetch answers, in one burst
    std::vector<int> delivered;
};

TEST(SequenceFilterTest, UnknownSequencesAreNotTyped)
{
    constexpr int esc = 0x1B;
    const int f1 = cursesKey::f0 + 1;
    // A sequence is dropped through its final byte: ESC [ 1 5 ^ z leaves just z. ESC [ [ takes one
    // more letter. A key code, a control character or a new Esc inside a sequence drops what was
    // read so far but is itself delivered. Esc followed by something that opens no sequence, such
    // as x, is kept with it, so Alt and a letter still works.
    const std::vector<FilterCase> cases = {
        {"plain letters", {'a', 'b'}, {'a', 'b'}},
        {"Esc alone", {esc}, {esc}},
        {"Esc twice", {esc, esc}, {esc, esc}},
        {"Alt and a letter", {esc, 'x'}, {esc, 'x'}},
        {"Shift+F1 of xterm", {esc, '[', '1', ';', '2', 'P', 'a'}, {'a'}},
        {"Shift+F5 of xterm", {esc, '[', '1', '5', ';', '2', '~'}, {}},
        {"Ctrl+F5 of rxvt", {esc, '[', '1', '5', '^', 'z'}, {'z'}},
        {"F13 of an old xterm", {esc, 'O', '2', 'P'}, {}},
        {"SS3 with its final at once", {esc, 'O', 'Z', 'k'}, {'k'}},
        {"Linux console F6 form", {esc, '[', '[', 'F', 'q'}, {'q'}},
        {"CSI without parameters", {esc, '[', 'Z'}, {}},
        {"two sequences in a row", {esc, '[', '2', '5', '~', esc, '[', '2', '6', '~', 'x'}, {'x'}},
        {"a key code that ncurses knew", {f1, 'a'}, {f1, 'a'}},
        {"a key code cuts a sequence short", {esc, '[', '1', f1}, {f1}},
        {"a control character cuts a sequence short", {esc, '[', '1', '\r'}, {'\r'}},
        {"an Esc cuts a sequence short", {esc, '[', '1', esc}, {esc}},
        {"UTF-8 after a sequence", {esc, '[', 'A', 0xC3, 0xA4}, {0xC3, 0xA4}},
        {"a sequence cut off by the end of the burst", {esc, '[', '1', '5'}, {}},
    };
    for (const auto& c : cases) {
        SequenceFilter filter;
        std::vector<int> got;
        for (const int code : c.burst) {
            filter.take(code, got);
        }
        // Needed for an Esc at the end: it may open a sequence, and only the end of the burst
        // shows that it was the key itself. A sequence still unfinished here is discarded.
        filter.endOfBurst(got);
        EXPECT_EQ(got, c.delivered) << c.name;
        // The next burst starts afresh.
        std::vector<int> next;
        // If the filter still remembered an Esc from the burst before, it would take this [ as the
        // start of a sequence and swallow it.
        filter.take('[', next);
        filter.endOfBurst(next);
        EXPECT_EQ(next, std::vector<int>{'['}) << c.name;
    }
}

// definedNow follows ncurses' key_defined: 0 for unbound bytes, -1 for a prefix of a longer
// sequence, otherwise the bound code. An empty expected means that nothing is to be defined.
struct DefineCase {
    const char* name;
    KeySequence sequence;
    int definedNow;
    std::optional<int> expected;
};

TEST(KeySequenceTest, TheDescriptionWins)
{
    const int f10 = cursesKey::f0 + 10;
    // Only 0 leads to a definition. Even a different key stays: where ESC [ 2 1 ~ is bound to F11,
    // F10 is not forced on it. With -1, a definition would cut the longer sequence short.
    const std::vector<DefineCase> cases = {
        {"unknown to the description", {"\x1b[21~", f10}, 0, f10},
        {"the description agrees", {"\x1b[21~", f10}, f10, std::nullopt},
        {"the description binds another key", {"\x1b[21~", f10}, cursesKey::f0 + 11, std::nullopt},
        {"a prefix of a longer sequence", {"\x1b[21~", f10}, -1, std::nullopt},
        {"keypad over vt100's F10", {"\x1bOx", '8'}, f10, std::nullopt},
        {"keypad unknown", {"\x1bOx", '8'}, 0, '8'},
        {"keypad a character already", {"\x1bOx", '8'}, '8', std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codeToDefine(c.sequence, c.definedNow), c.expected) << c.name;
    }
    // No sequence of the table replaces a binding of the description.
    for (const auto& sequence : extraKeySequences()) {
        // F10 stands for a binding that exists already. Whether it equals the entry's own code or
        // not, the answer must be empty.
        EXPECT_EQ(codeToDefine(sequence, cursesKey::f0 + 10), std::nullopt) << sequence.bytes.substr(1);
    }
}

}  // namespace
}  // namespace scalelist
