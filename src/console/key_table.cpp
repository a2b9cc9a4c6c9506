#include "console/key_table.h"

#include "base/cp437.h"

#include <array>
#include <string>
#include <string_view>

namespace scalelist {
namespace {

enum class Kind { Character, Extended, Function };

struct CodeKey {
    int code;
    Kind kind;
    unsigned char value;  // character code, PC scan code or function key number
};

// The keys typed most come first.
constexpr std::array<CodeKey, 29> codeKeys{{
    {cursesKey::backspace, Kind::Character, 8},
    {cursesKey::enter, Kind::Character, 13},
    {cursesKey::f0 + 1, Kind::Function, 1},
    {cursesKey::f0 + 2, Kind::Function, 2},
    {cursesKey::f0 + 3, Kind::Function, 3},
    {cursesKey::f0 + 4, Kind::Function, 4},
    {cursesKey::f0 + 5, Kind::Function, 5},
    {cursesKey::f0 + 6, Kind::Function, 6},
    {cursesKey::f0 + 7, Kind::Function, 7},
    {cursesKey::f0 + 8, Kind::Function, 8},
    {cursesKey::f0 + 9, Kind::Function, 9},
    {cursesKey::f0 + 10, Kind::Function, 10},
    {cursesKey::up, Kind::Extended, 72},
    {cursesKey::down, Kind::Extended, 80},
    {cursesKey::left, Kind::Extended, 75},
    {cursesKey::right, Kind::Extended, 77},
    {cursesKey::home, Kind::Extended, 71},
    {cursesKey::end, Kind::Extended, 79},
    {cursesKey::previousPage, Kind::Extended, 73},
    {cursesKey::nextPage, Kind::Extended, 81},
    {cursesKey::insertChar, Kind::Extended, 82},
    {cursesKey::deleteChar, Kind::Extended, 83},
    // The keypad and VT220 names some terminals send for the same keys.
    {cursesKey::keypadUpperLeft, Kind::Extended, 71},
    {cursesKey::keypadLowerLeft, Kind::Extended, 79},
    {cursesKey::keypadUpperRight, Kind::Extended, 73},
    {cursesKey::keypadLowerRight, Kind::Extended, 81},
    {cursesKey::find, Kind::Extended, 71},
    {cursesKey::select, Kind::Extended, 79},
    {cursesKey::lowerLeft, Kind::Extended, 79},
}};

constexpr int fkey(int n) { return cursesKey::f0 + n; }

// Fills in what the description lacks; the description's own binding of a
// sequence wins.
constexpr std::array<KeySequence, 67> keySequences{{
    // xterm, VT220 and PuTTY's VT100+ mode: PF1 to PF4.
    {"\x1bOP", fkey(1)},
    {"\x1bOQ", fkey(2)},
    {"\x1bOR", fkey(3)},
    {"\x1bOS", fkey(4)},
    // PuTTY's VT100+ mode goes on from F5.
    {"\x1bOT", fkey(5)},
    {"\x1bOU", fkey(6)},
    {"\x1bOV", fkey(7)},
    {"\x1bOW", fkey(8)},
    {"\x1bOX", fkey(9)},
    {"\x1bOY", fkey(10)},
    // rxvt and PuTTY's default mode.
    {"\x1b[11~", fkey(1)},
    {"\x1b[12~", fkey(2)},
    {"\x1b[13~", fkey(3)},
    {"\x1b[14~", fkey(4)},
    // The Linux console.
    {"\x1b[[A", fkey(1)},
    {"\x1b[[B", fkey(2)},
    {"\x1b[[C", fkey(3)},
    {"\x1b[[D", fkey(4)},
    {"\x1b[[E", fkey(5)},
    // All of them from F5 on.
    {"\x1b[15~", fkey(5)},
    {"\x1b[17~", fkey(6)},
    {"\x1b[18~", fkey(7)},
    {"\x1b[19~", fkey(8)},
    {"\x1b[20~", fkey(9)},
    {"\x1b[21~", fkey(10)},
    // Known so that they are dropped, not typed.
    {"\x1b[23~", fkey(11)},
    {"\x1b[24~", fkey(12)},
    // Cursor keys in both cursor modes.
    {"\x1b[A", cursesKey::up},
    {"\x1b[B", cursesKey::down},
    {"\x1b[C", cursesKey::right},
    {"\x1b[D", cursesKey::left},
    {"\x1bOA", cursesKey::up},
    {"\x1bOB", cursesKey::down},
    {"\x1bOC", cursesKey::right},
    {"\x1bOD", cursesKey::left},
    // Editing keys: VT220 and the Linux console, xterm, rxvt.
    {"\x1b[1~", cursesKey::home},
    {"\x1b[2~", cursesKey::insertChar},
    {"\x1b[3~", cursesKey::deleteChar},
    {"\x1b[4~", cursesKey::end},
    {"\x1b[5~", cursesKey::previousPage},
    {"\x1b[6~", cursesKey::nextPage},
    {"\x1b[H", cursesKey::home},
    {"\x1b[F", cursesKey::end},
    {"\x1bOH", cursesKey::home},
    {"\x1bOF", cursesKey::end},
    {"\x1b[7~", cursesKey::home},
    {"\x1b[8~", cursesKey::end},
    // The keypad is kept numeric; should a terminal send its application
    // mode all the same, where the description names none of these, the
    // keys still type their characters.
    {"\x1bOp", '0'},
    {"\x1bOq", '1'},
    {"\x1bOr", '2'},
    {"\x1bOs", '3'},
    {"\x1bOt", '4'},
    {"\x1bOu", '5'},
    {"\x1bOv", '6'},
    {"\x1bOw", '7'},
    {"\x1bOx", '8'},
    {"\x1bOy", '9'},
    {"\x1bOn", '.'},
    {"\x1bOl", ','},
    {"\x1bOm", '-'},
    {"\x1bOk", '+'},
    {"\x1bOj", '*'},
    {"\x1bOo", '/'},
    {"\x1bOM", cursesKey::enter},
    // The Linux console's keypad 5 and xterm's Begin.
    {"\x1b[G", cursesKey::keypadCentre},
    {"\x1b[E", cursesKey::keypadCentre},
    {"\x1bOE", cursesKey::keypadCentre},
}};

KeyEvent eventOf(const CodeKey& key)
{
    switch (key.kind) {
    case Kind::Function:
        return KeyEvent::function(key.value);
    case Kind::Extended:
        return KeyEvent::extended(key.value);
    case Kind::Character:
        break;
    }
    return KeyEvent::character(key.value);
}

}  // namespace

std::span<const KeySequence> extraKeySequences() { return keySequences; }

std::optional<int> codeToDefine(const KeySequence& sequence, int definedNow)
{
    if (definedNow == 0) {
        return sequence.code;
    }
    return std::nullopt;
}

std::string numericKeypadTransmit(std::string_view smkx)
{
    std::string out(smkx);
    for (std::size_t at = out.find("\x1b="); at != std::string::npos; at = out.find("\x1b=", at + 2)) {
        out[at + 1] = '>';
    }
    return out;
}

std::optional<KeyEvent> keyFromCode(int code)
{
    for (const auto& key : codeKeys) {
        if (key.code == code) {
            return eventOf(key);
        }
    }
    return std::nullopt;
}

std::optional<KeyEvent> keyFromCharacter(char32_t ch)
{
    switch (ch) {
    case U'\r':
    case U'\n':  // Return typed before the terminal left line mode arrives as LF
        return KeyEvent::character(13);
    case U'\b':
    case U'\x7F':  // what most terminals send for Backspace
        return KeyEvent::character(8);
    case U'\x1B':
        return KeyEvent::character(27);
    default:
        break;
    }
    if (ch >= 0x20 && ch < 0x7F) {
        return KeyEvent::character(static_cast<unsigned char>(ch));
    }
    if (ch < 0x80) {
        return std::nullopt;  // other control characters
    }
    // A typed glyph of the control range (a heart, a note) must not act as
    // Return or Backspace: only the upper half of the code page is taken.
    const auto byte = unicodeToCp437(ch);
    if (byte && *byte >= 0x80) {
        return KeyEvent::character(*byte);
    }
    return std::nullopt;
}

void SequenceFilter::take(int code, std::vector<int>& out)
{
    constexpr int esc = 0x1B;
    const bool parameter = code >= 0x20 && code <= 0x3F;  // with the intermediates
    const bool final = code >= 0x40 && code <= 0x7E;
    switch (state_) {
    case State::Ground:
        break;
    case State::Escape:
        if (code == '[') {
            state_ = State::CsiStart;
            return;
        }
        if (code == 'O') {
            state_ = State::Ss3;
            return;
        }
        out.push_back(esc);
        break;
    case State::CsiStart:
        if (code == '[') {
            state_ = State::Linux;
            return;
        }
        [[fallthrough]];
    case State::Csi:
    case State::Ss3:
        if (parameter) {
            state_ = state_ == State::Ss3 ? State::Ss3 : State::Csi;
            return;
        }
        if (final) {
            state_ = State::Ground;
            return;
        }
        break;  // not a sequence after all: what came before it is lost
    case State::Linux:
        if (final) {
            state_ = State::Ground;
            return;
        }
        break;
    }
    state_ = State::Ground;
    if (code == esc) {
        state_ = State::Escape;
        return;
    }
    out.push_back(code);
}

void SequenceFilter::endOfBurst(std::vector<int>& out)
{
    if (state_ == State::Escape) {
        out.push_back(0x1B);
    }
    state_ = State::Ground;
}

std::optional<char32_t> Utf8Input::take(unsigned char byte)
{
    const bool continuation = (byte & 0xC0U) == 0x80U;
    if (length_ > 0) {
        if (continuation) {
            bytes_[length_++] = static_cast<char>(byte);
            if (length_ < needed_) {
                return std::nullopt;
            }
            length_ = 0;
            const auto decoded = decodeUtf8(std::string_view(bytes_.data(), needed_));
            return decoded ? std::optional<char32_t>(decoded->first) : std::nullopt;
        }
        length_ = 0;  // the unfinished character is lost, this byte starts afresh
    }
    if (byte < 0x80) {
        return static_cast<char32_t>(byte);
    }
    if (byte >= 0xC2 && byte <= 0xDF) {
        needed_ = 2;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        needed_ = 3;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        needed_ = 4;
    } else {
        return std::nullopt;  // a stray continuation or a byte UTF-8 never uses
    }
    bytes_[0] = static_cast<char>(byte);
    length_ = 1;
    return std::nullopt;
}

}  // namespace scalelist
