/*
 * Plays a prepared list of key presses to a program and keeps a copy of the last screen it
 * rendered. The script methods append to one queue, which readKey consumes strictly from the
 * front, so a typed-ahead key behind an ordinary one has to wait for it.
 */
#include "console/scripted_terminal.h"

namespace scalelist {
namespace {
// A test whose program retries for ever must still end.
constexpr std::size_t maxTimedWaits = 100000;
}  // namespace

ScriptedTerminal& ScriptedTerminal::type(std::string_view text)
{
    for (const char c : text) {
        key(KeyEvent::character(static_cast<unsigned char>(c)));
    }
    return *this;
}

ScriptedTerminal& ScriptedTerminal::press(int functionKey) { return key(KeyEvent::function(functionKey)); }

ScriptedTerminal& ScriptedTerminal::key(const KeyEvent& event)
{
    // The waits gathered by idle go to this key alone: after idle(2), type("ab") delays only the
    // a.
    script_.push_back({event, false, nextDelay_});
    nextDelay_ = 0;
    return *this;
}

ScriptedTerminal& ScriptedTerminal::typeAhead(std::string_view text)
{
    for (const char c : text) {
        script_.push_back({KeyEvent::character(static_cast<unsigned char>(c)), true, 0});
    }
    return *this;
}

ScriptedTerminal& ScriptedTerminal::pressAhead(int functionKey)
{
    script_.push_back({KeyEvent::function(functionKey), true, 0});
    return *this;
}

ScriptedTerminal& ScriptedTerminal::idle(int timedWaits)
{
    nextDelay_ += timedWaits;
    return *this;
}

std::optional<KeyEvent> ScriptedTerminal::readKey(int timeoutMs)
{
    if (!script_.empty() && script_.front().ahead) {
        auto event = script_.front().event;
        script_.pop_front();
        return event;
    }
    // An ordinary key stays hidden from a poll that does not wait, and such polls are not counted.
    if (timeoutMs == 0) {
        return std::nullopt;
    }
    if (timeoutMs > 0) {
        if (++timedWaits_ > maxTimedWaits) {
            throw ScriptExhausted{};
        }
        if (script_.empty()) {
            return std::nullopt;
        }
        // With a delay of 2, two timed waits return nothing and the third delivers the key. A wait
        // without limit skips the delay.
        if (script_.front().delay > 0) {
            --script_.front().delay;
            return std::nullopt;
        }
    }
    if (script_.empty()) {
        throw ScriptExhausted{};
    }
    script_.front().delay = 0;
    auto event = script_.front().event;
    script_.pop_front();
    return event;
}

void ScriptedTerminal::render(const Screen& screen)
{
    lastFrame_ = screen;
    ++frames_;
}

}  // namespace scalelist
