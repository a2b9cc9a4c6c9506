#pragma once

#include "base/ports.h"

#include <chrono>
#include <memory>
#include <string>

// The printer on Linux: a device file (a parallel or USB printer, a FIFO or a
// regular file standing for it), or, for a value that starts with "|", a
// spooler command run by /bin/sh that gets the raw bytes on its standard
// input, one job from opening the channel to closing it, sent again whole
// when the spooler fails. The spooler is started at most once in
// spoolerRestart.

namespace scalelist {

std::unique_ptr<PrinterPort> openPrinterPort(const std::string& printer,
                                             std::chrono::milliseconds byteTimeout,
                                             std::chrono::milliseconds spoolerRestart);

}  // namespace scalelist
