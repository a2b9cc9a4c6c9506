#pragma once

#include "entry/program.h"

#include <span>
#include <string_view>

namespace scalelist {

// How a run of a deliverable ended.
struct ProgramEnd {
    int status = 0;  // the exit status (128 + the signal after one)
    int signal = 0;  // the termination signal that ended it, 0 for none
};

// The whole life of one deliverable's process: its arguments, the terminal,
// the flow, and the terminal handed back in order on every way out. Throws
// nothing and never ends the process itself, so that a test can run it.
// pipeKeys are the analysis' keys, which the configuration files may hold
// beside printer and temp.
ProgramEnd runProgram(const Deliverable& deliverable, int argc, char** argv,
                      std::span<const std::string_view> pipeKeys);

// The end of main: after a termination signal the process ends by that
// signal, as a shell expects of a program that was interrupted (a loop
// stops at Ctrl+C); otherwise it returns the exit status. Call it only once
// everything that runs on the way out has run.
int endProcess(const ProgramEnd& end);

}  // namespace scalelist
