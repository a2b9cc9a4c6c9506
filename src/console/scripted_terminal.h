#pragma once

#include "console/screen.h"
#include "console/terminal.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string_view>

namespace scalelist {

// Thrown when the program waits for a key and the script has none left.
struct ScriptExhausted {};

// An in-memory terminal for runs without a real one: keys come from a
// script, frames are recorded. A scripted key is "pressed" when the program
// waits for one (a poll that blocks, a pause), so scripts read like what a
// person types at each prompt; keys given with typeAhead are in the buffer
// already, as if typed before the program looked.
class ScriptedTerminal final : public Terminal {
public:
    // Each CP437 byte of text is one key press ("\r" is Return, "\b" Backspace).
    ScriptedTerminal& type(std::string_view text);
    ScriptedTerminal& press(int functionKey);
    ScriptedTerminal& key(const KeyEvent& event);
    ScriptedTerminal& typeAhead(std::string_view text);
    ScriptedTerminal& pressAhead(int functionKey);
    // Lets n timed waits (pauses) pass before the next scripted key.
    ScriptedTerminal& idle(int timedWaits);

    std::optional<KeyEvent> readKey(int timeoutMs) override;
    void render(const Screen& screen) override;

    const Screen& lastFrame() const { return lastFrame_; }
    std::size_t frames() const { return frames_; }
    std::size_t pendingKeys() const { return script_.size(); }
    std::size_t timedWaits() const { return timedWaits_; }

private:
    struct Item {
        KeyEvent event;
        bool ahead = false;
        int delay = 0;  // timed waits to let pass first
    };
    std::deque<Item> script_;
    int nextDelay_ = 0;
    Screen lastFrame_;
    std::size_t frames_ = 0;
    std::size_t timedWaits_ = 0;
};

}  // namespace scalelist
