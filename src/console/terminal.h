#pragma once

#include <optional>
#include <string>

namespace scalelist {

class Screen;

// One key press as the console sees it. `text` is what pollKey would deliver
// for an untrapped key: one CP437 byte for a character key, or NUL and the PC
// scan code for a key without a character (F1 = 59 ... F10 = 68, cursor
// keys, Home, End, PgUp, PgDn, Ins, Del). `functionKey` is 1..10 for F1..F10,
// 0 otherwise.
struct KeyEvent {
    int functionKey = 0;
    std::string text;

    static KeyEvent character(unsigned char code) { return {0, std::string(1, static_cast<char>(code))}; }
    static KeyEvent extended(unsigned char scan) { return {0, std::string{'\0', static_cast<char>(scan)}}; }
    static KeyEvent function(int n) { return {n, std::string{'\0', static_cast<char>(58 + n)}}; }
    bool operator==(const KeyEvent&) const = default;
};

// The port between the console's cell model and a real or scripted terminal.
// Only the console calls it.
class Terminal {
public:
    virtual ~Terminal() = default;

    // The next key press, waiting at most timeoutMs milliseconds (0: do not
    // wait, negative: until a key arrives). Never renders. May throw
    // Terminated when a termination signal has arrived.
    virtual std::optional<KeyEvent> readKey(int timeoutMs) = 0;

    // False when readKey(0) would certainly give nothing now: asked before
    // every step, so it must cost next to nothing.
    virtual bool mayHaveKey() { return true; }

    // Brings what the terminal shows up to date with the model.
    virtual void render(const Screen& screen) = 0;

    // The descriptor that becomes readable when a key arrives, for a wait
    // elsewhere (on the printer) to watch beside its own; -1 when there is none.
    virtual int inputDescriptor() const { return -1; }
};

}  // namespace scalelist
