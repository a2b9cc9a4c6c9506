#include "output/device_errors.h"

#include "base/cp437.h"
#include "console/error_display.h"

#include <string_view>

namespace scalelist {
namespace {

struct MessageLine {
    int row = 0;
    int column = 0;
    std::string_view text;  // UTF-8; empty for no line
};

struct DeviceMessage {
    MessageLine first;
    MessageLine second;
};

constexpr DeviceMessage printerNotReadyMessage{{12, 28, "Bitte Drucker einschalten!"},
                                               {14, 27, "Drucker auf ON LINE schalten!"}};
constexpr DeviceMessage paperOutMessage{{12, 35, "Papier fehlt!"}, {}};
constexpr DeviceMessage feedKeyMessage{{12, 32, "Papier fehlt!"}, {14, 28, "Vorschub Taste betätigen!"}};

// A printer that fails at once would otherwise be asked again in a busy
// loop. The pause renders, so the message shows while the program waits, and
// F10 pressed meanwhile ends the program before the next attempt.
constexpr int retryPauseMs = 250;

// Every attempt leaves the screen model exactly as the one before, so a
// repeated message sends nothing more to the terminal.
[[noreturn]] void reportAndRetry(Program& program, const DeviceMessage& message)
{
    auto& console = program.console;
    console.clearScreen();
    console.moveCursor(message.first.row, message.first.column);
    console.setColor(4, 0);
    console.printLine(utf8ToCp437(message.first.text));
    if (!message.second.text.empty()) {
        console.moveCursor(message.second.row, message.second.column);
        console.printLine(utf8ToCp437(message.second.text));
    }
    showErrorReason(console);
    console.setColor(7, 0);
    console.pause(retryPauseMs);
    console.retryFailedStep();
}

}  // namespace

void printerNotReadyHandler(Program& program) { reportAndRetry(program, printerNotReadyMessage); }

void paperOutHandler(Program& program) { reportAndRetry(program, paperOutMessage); }

void feedKeyHandler(Program& program) { reportAndRetry(program, feedKeyMessage); }

void installDeviceErrorHandler(Program& program, void (*handler)(Program&))
{
    program.console.clearErrorHandler();
    program.console.setErrorHandler([&program, handler] { handler(program); });
}

}  // namespace scalelist
