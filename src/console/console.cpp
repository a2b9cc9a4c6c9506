#include "console/console.h"

#include "base/errors.h"
#include "console/convert.h"

#include <utility>

namespace scalelist {
namespace {
// A pasted flood of text must not grow the buffer without bound.
constexpr std::size_t maxBufferedKeys = 4096;
// F10: the one key that acts in the middle of a wait on the printer and that
// no other key interrupts.
constexpr std::size_t quitKey = 10;
}  // namespace

Console::Console(Terminal& terminal) : terminal_(terminal) {}

std::size_t Console::checkedKey(int key)
{
    if (key < 1 || key > 10) {
        raise(errors::illegalFunctionCall);
    }
    return static_cast<std::size_t>(key - 1);
}

void Console::takeKey(const KeyEvent& event)
{
    if (event.functionKey >= 1 && event.functionKey <= 10) {
        auto& trap = traps_[static_cast<std::size_t>(event.functionKey - 1)];
        if (trap.state != TrapState::Off) {
            trap.pending = true;  // a second press before it is acted upon is not counted
            mayBePending_ = true;
            return;
        }
    }
    if (buffer_.size() < maxBufferedKeys) {
        buffer_.push_back(event);
    }
}

std::string Console::nextBufferedKey()
{
    if (softKeyQueue_.empty() && !buffer_.empty()) {
        KeyEvent event = std::move(buffer_.front());
        buffer_.pop_front();
        // The soft-key text is looked up when the key is read, not when it
        // was pressed.
        const int fn = event.functionKey;
        if (fn < 1 || fn > 10 || softKeys_[static_cast<std::size_t>(fn - 1)].empty()) {
            return event.text;
        }
        const auto& soft = softKeys_[static_cast<std::size_t>(fn - 1)];
        softKeyQueue_.assign(soft.begin(), soft.end());
    }
    std::string key(1, softKeyQueue_.front());
    softKeyQueue_.pop_front();
    return key;
}

void Console::readTerminal()
{
    // Bounded so a flood of input cannot starve the flow.
    for (int i = 0; i < 64; ++i) {
        auto event = terminal_.readKey(0);
        if (!event) {
            return;
        }
        takeKey(*event);
    }
}

void Console::actOnPendingKeys()
{
    if (terminal_.mayHaveKey()) {
        readTerminal();
    }
    if (!mayBePending_ || quitting_) {
        // F10 ends the program: no other key may jump away from its handler
        // and leave it suspended for the rest of the run.
        return;
    }
    bool pending = false;
    for (std::size_t i = 0; i < traps_.size(); ++i) {
        if (runPendingTrap(i)) {
            return;
        }
        pending = pending || traps_[i].pending;
    }
    // A suspended key's press stays pending until the key is disabled.
    mayBePending_ = pending;
}

bool Console::runPendingTrap(std::size_t index)
{
    auto& trap = traps_[index];
    if (trap.state != TrapState::On || !trap.pending) {
        return false;
    }
    trap.pending = false;
    trap.state = TrapState::Suspended;
    if (trap.handler) {
        quitting_ = index == quitKey - 1;
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{quitting_};
        trap.handler();
    }
    return true;
}

bool Console::handleError(const RuntimeError& error)
{
    if (!errorHandler_ || handlingError_) {
        throw FatalError{error.number};
    }
    handlingError_ = true;
    errorNumber_ = error.number;
    errorReason_ = error.reason;
    try {
        auto handler = errorHandler_;  // the handler may install another one
        handler();
    } catch (const Retry&) {
        return true;
    }
    // A handler that neither retries nor resumes reaches the end of the
    // program while an error is being handled.
    throw FatalError{errors::noResume};
}

void Console::clearScreen()
{
    step([&] { screen_.clear(); });
}

void Console::moveCursor(std::optional<int> row, std::optional<int> column)
{
    step([&] { screen_.moveCursor(row.value_or(screen_.row()), column.value_or(screen_.column())); });
}

void Console::setColor(int foreground)
{
    step([&] { screen_.setColor(foreground); });
}

void Console::setColor(int foreground, int background)
{
    step([&] { screen_.setColor(foreground, background); });
}

void Console::printText(std::string_view text)
{
    step([&] { screen_.printText(text); });
}

void Console::endLine()
{
    step([&] { screen_.endLine(); });
}

void Console::printLine(std::string_view text)
{
    printText(text);
    endLine();
}

void Console::printNumber(float x)
{
    step([&] { screen_.printText(numberToText(x) + " "); });
}

void Console::tabTo(int column)
{
    step([&] { screen_.tabTo(column); });
}

std::string Console::pollKey()
{
    std::string key;
    step([&] {
        if (bufferedKeys() == 0 && idle_) {
            // Nothing happened since the last empty poll: wait on the
            // terminal instead of spinning.
            render();
            if (auto event = terminal_.readKey(-1)) {
                takeKey(*event);
            }
        }
        if (bufferedKeys() == 0) {
            idle_ = true;
            key.clear();
            return;
        }
        idle_ = false;
        key = nextBufferedKey();
    });
    return key;
}

std::string Console::waitForKey()
{
    std::string key;
    while (key.empty()) {
        step([&] {
            if (bufferedKeys() == 0) {
                // The empty poll before this one would only have set idle_.
                idle_ = true;
                render();
                if (auto event = terminal_.readKey(-1)) {
                    takeKey(*event);
                }
            }
            if (bufferedKeys() != 0) {
                idle_ = false;
                key = nextBufferedKey();
            }
        });
    }
    return key;
}

void Console::setSoftKeyText(int key, std::string_view text)
{
    step([&] { softKeys_[checkedKey(key)] = std::string(text.substr(0, 15)); });
}

void Console::hideSoftKeyLine()
{
    // The soft-key line is never shown in this system, so row 25 stays as it is.
    step([] {});
}

void Console::setKeyHandler(int key, std::function<void()> handler)
{
    step([&] { traps_[checkedKey(key)].handler = std::move(handler); });
}

void Console::enableKeyTrap(int key)
{
    step([&] {
        auto& trap = traps_[checkedKey(key)];
        if (trap.state != TrapState::Suspended) {
            trap.state = TrapState::On;
        }
    });
}

void Console::disableKeyTrap(int key)
{
    step([&] {
        auto& trap = traps_[checkedKey(key)];
        trap.state = TrapState::Off;
        trap.pending = false;
    });
}

void Console::setErrorHandler(std::function<void()> handler)
{
    step([&] { errorHandler_ = std::move(handler); });
}

void Console::clearErrorHandler()
{
    step([&] {
        errorHandler_ = nullptr;
        // The error being handled has no handler any more.
        if (handlingError_) {
            throw FatalError{errorNumber_};
        }
    });
}

void Console::retryFailedStep()
{
    if (!handlingError_) {
        raise(errors::resumeWithoutError);
    }
    handlingError_ = false;
    errorNumber_ = 0;
    errorReason_.clear();
    throw Retry{};
}

void Console::resumeAt(Page page)
{
    if (!handlingError_) {
        raise(errors::resumeWithoutError);
    }
    handlingError_ = false;
    errorNumber_ = 0;
    errorReason_.clear();
    throw Jump{page};
}

void Console::forgetHandledError()
{
    handlingError_ = false;
    errorNumber_ = 0;
    errorReason_.clear();
}

void Console::pause(int ms)
{
    render();
    if (auto event = terminal_.readKey(ms)) {
        takeKey(*event);
    }
}

void Console::reportFatal(std::string_view text)
{
    screen_.setColor(7, 0);
    screen_.endLine();
    screen_.printText(text);
    render();
}

void Console::render()
{
    terminal_.render(screen_);
    screen_.forgetChanges();
}

void Console::arrived()
{
    readTerminal();
    if (!quitting_) {
        runPendingTrap(quitKey - 1);
    }
}

}  // namespace scalelist
