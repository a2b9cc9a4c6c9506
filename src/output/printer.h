#pragma once

#include "entry/program.h"

namespace scalelist {

// Opens channel 1 on "LPT1:" for the first printed list of a series and
// sends the profile's set-up; does nothing while a channel is open.
void openPrinter(Program& program);

// Ends a printed series: the final eject and the reset, then the channel is
// closed and the next series asks for its output again.
void closePrinter(Program& program);

}  // namespace scalelist
