#pragma once

#include "entry/program.h"

namespace scalelist {

// The whole life of one deliverable's process: its arguments, the terminal,
// the flow, and the terminal handed back in order on every way out. Returns
// the exit status; throws nothing.
int runProgram(const Deliverable& deliverable, int argc, char** argv);

}  // namespace scalelist
