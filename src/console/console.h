#pragma once

#include "base/control.h"
#include "base/key_watch.h"
#include "console/screen.h"
#include "console/terminal.h"

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace scalelist {

enum class TrapState { Off, On, Suspended };

struct KeyTrap {
    std::function<void()> handler;
    TrapState state = TrapState::Off;
    bool pending = false;
};

// The console service every dialogue is written against: the screen model,
// the non-waiting keyboard, function-key traps, the error trap and steps.
//
// Each public operation is one step: before it runs, a pending press of a
// trapped key is acted upon (its handler throws, so the operation does not
// run), and an error it raises goes to the installed error handler.
class Console final : public KeyWatch {
public:
    explicit Console(Terminal& terminal);

    // --- steps -----------------------------------------------------------
    // Runs body as one step. A RuntimeError thrown by body goes to the error
    // handler; when the handler retries (retryFailedStep) body runs again
    // from its start.
    template <class Body>
    void step(Body&& body)
    {
        for (;;) {
            actOnPendingKeys();
            try {
                body();
                return;
            } catch (const RuntimeError& error) {
                if (handleError(error)) {
                    continue;
                }
            }
        }
    }

    // Acts on a pending trapped key (reading the terminal first, without
    // waiting or rendering). Called before every step.
    void actOnPendingKeys();

    // --- screen ----------------------------------------------------------
    void clearScreen();
    void moveCursor(std::optional<int> row, std::optional<int> column);
    void setColor(int foreground);
    void setColor(int foreground, int background);
    void printText(std::string_view text);
    void endLine();
    // printText followed by endLine, as two steps.
    void printLine(std::string_view text);
    void printNumber(float x);
    void tabTo(int column);

    // --- keyboard --------------------------------------------------------
    std::string pollKey();
    // pollKey until it gives a key, one step a poll; a wait, since a second
    // empty poll waits on the terminal anyway.
    std::string waitForKey();
    void setSoftKeyText(int key, std::string_view text);
    void hideSoftKeyLine();

    // --- key events ------------------------------------------------------
    void setKeyHandler(int key, std::function<void()> handler);
    void enableKeyTrap(int key);
    void disableKeyTrap(int key);

    // --- error trap ------------------------------------------------------
    void setErrorHandler(std::function<void()> handler);
    void clearErrorHandler();
    int errorNumber() const { return errorNumber_; }
    // What the machine reported for the error being handled (CP437), empty
    // when it said nothing more than the number.
    const std::string& errorReason() const { return errorReason_; }
    bool handlingError() const { return handlingError_; }
    [[noreturn]] void retryFailedStep();
    [[noreturn]] void resumeAt(Page page);
    // Leaves a handler that was abandoned by a jump (a key handler that ran
    // while an error handler was showing its message).
    void forgetHandledError();

    // --- waiting and rendering -------------------------------------------
    // Renders and waits up to ms milliseconds, taking key presses in.
    void pause(int ms);
    void render();
    // The report of an untrapped error: colour 7 on 0, a new line, the text.
    // Not a step: nothing may interrupt it.
    void reportFatal(std::string_view text);

    // --- a wait on the printer ---------------------------------------------
    // The terminal's descriptor, watched beside the printer's.
    int descriptor() const override { return terminal_.inputDescriptor(); }
    // Takes the keys in; a pending F10 acts at once (the program ends), any
    // other key waits for the next step.
    void arrived() override;
    void waiting() override { render(); }

    // --- inspection --------------------------------------------------------
    const Screen& screen() const { return screen_; }
    const KeyTrap& trap(int key) const { return traps_.at(checkedKey(key)); }
    std::size_t bufferedKeys() const { return buffer_.size() + softKeyQueue_.size(); }

private:
    static std::size_t checkedKey(int key);
    void takeKey(const KeyEvent& event);
    std::string nextBufferedKey();
    void readTerminal();
    // Runs the handler of a trapped key that is pending; false when none is.
    bool runPendingTrap(std::size_t index);
    bool handleError(const RuntimeError& error);

    Terminal& terminal_;
    Screen screen_;
    std::array<KeyTrap, 10> traps_{};
    std::array<std::string, 10> softKeys_{};
    std::deque<KeyEvent> buffer_;
    std::deque<char> softKeyQueue_;  // characters of a soft-key text still to deliver
    std::function<void()> errorHandler_;
    bool handlingError_ = false;
    int errorNumber_ = 0;
    std::string errorReason_;
    // False when no trap is pending: the steps need not look at each.
    bool mayBePending_ = false;
    bool idle_ = false;      // the last poll found no key
    bool quitting_ = false;  // the handler of F10 runs
};

}  // namespace scalelist
