#pragma once

#include "entry/program.h"

namespace scalelist {

// The handlers that report a printer failure and send the failed output
// unit again, however often it fails, until the printer takes it or F10
// ends the program.
[[noreturn]] void printerNotReadyHandler(Program& program);
[[noreturn]] void paperOutHandler(Program& program);
[[noreturn]] void feedKeyHandler(Program& program);

// Clears the error handler and installs `handler`, as two steps.
void installDeviceErrorHandler(Program& program, void (*handler)(Program&));

}  // namespace scalelist
