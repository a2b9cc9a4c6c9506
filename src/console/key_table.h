#pragma once

#include "console/terminal.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// How the terminal's keys become the console's key events. Kept apart from
// curses_terminal.cpp so that it can be tested without a terminal.

namespace scalelist {

// The function-key codes that ncurses reports for a key without a character
// (wgetch answering a value above 255). curses_terminal.cpp checks each
// against <curses.h>.
namespace cursesKey {
inline constexpr int down = 0402;
inline constexpr int up = 0403;
inline constexpr int left = 0404;
inline constexpr int right = 0405;
inline constexpr int home = 0406;
inline constexpr int backspace = 0407;
inline constexpr int f0 = 0410;  // Fn is f0 + n
inline constexpr int deleteChar = 0512;
inline constexpr int insertChar = 0513;
inline constexpr int nextPage = 0522;
inline constexpr int previousPage = 0523;
inline constexpr int enter = 0527;
inline constexpr int lowerLeft = 0533;
inline constexpr int keypadUpperLeft = 0534;
inline constexpr int keypadUpperRight = 0535;
inline constexpr int keypadCentre = 0536;
inline constexpr int keypadLowerLeft = 0537;
inline constexpr int keypadLowerRight = 0540;
inline constexpr int end = 0550;
inline constexpr int find = 0552;
inline constexpr int select = 0601;
inline constexpr int resize = 0632;
}  // namespace cursesKey

// A byte sequence that ncurses is taught beside the keys of the terminal's
// description, so that the function keys arrive however the terminal sends
// them, also when TERM names another terminal than the one in use.
struct KeySequence {
    std::string_view bytes;
    int code;  // what wgetch answers for it: a cursesKey code or a character
};

// The sequences of xterm, VT220, the Linux console, rxvt and PuTTY (also its
// VT100+ mode) for F1 to F12, the cursor and editing keys, and the keypad's
// characters. No sequence is a prefix of another.
std::span<const KeySequence> extraKeySequences();

// The code to define for a sequence that the terminal's description now
// binds to definedNow (key_defined: 0 nothing, -1 a prefix of a longer
// sequence, else a key code); nothing when it is to stay as it is. The
// description always wins: vt100 names ESC O x F10.
std::optional<int> codeToDefine(const KeySequence& sequence, int definedNow);

// The terminal's keypad-transmit string (smkx) with the keypad kept numeric:
// its ESC = (application keypad) becomes ESC > (numeric keypad), so that the
// keypad types digits and the function keys that vt100 puts on the keypad's
// sequences mean what the description says. The cursor keys' application
// mode stays. Same length as smkx.
std::string numericKeypadTransmit(std::string_view smkx);

// The event of a key that the terminal reported by its function-key code;
// nothing for a key the system does not know.
std::optional<KeyEvent> keyFromCode(int code);

// The event of a typed character (already decoded from the terminal's
// UTF-8); nothing for a control character the system does not use or a
// character that code page 437 cannot hold.
std::optional<KeyEvent> keyFromCharacter(char32_t ch);

// Drops the escape sequences that ncurses passed on byte by byte because it
// knew none of them (a function key with Shift, a key of another terminal):
// ESC [ parameters and a final byte, ESC O and a final byte, the Linux
// console's ESC [ [ and a letter. Only within one burst of input: an Esc
// with nothing after it is the Esc key, and so is an Esc before any other
// byte (Alt and a letter).
class SequenceFilter {
public:
    // Takes what wgetch answered (a byte or a key code) and appends what is
    // to be delivered of it.
    void take(int code, std::vector<int>& out);
    // The burst has ended: what is held back is delivered or dropped.
    void endOfBurst(std::vector<int>& out);

private:
    enum class State { Ground, Escape, Csi, CsiStart, Linux, Ss3 };
    State state_ = State::Ground;
};

// Gathers the bytes the terminal sends into characters. Bytes that are not
// UTF-8 are dropped alone: the keys typed after them in the same burst still
// arrive (ncurses' own decoder swallows up to 16 bytes after a bad one).
class Utf8Input {
public:
    // The character this byte completes, if any.
    std::optional<char32_t> take(unsigned char byte);
    // Forgets an unfinished character (a function key came in between).
    void reset() { length_ = 0; }

private:
    std::array<char, 4> bytes_{};
    std::size_t length_ = 0;
    std::size_t needed_ = 0;
};

}  // namespace scalelist
