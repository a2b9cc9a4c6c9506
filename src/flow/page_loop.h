#pragma once

#include "base/control.h"
#include "entry/program.h"

#include <string>

namespace scalelist {

struct RunResult {
    int exitStatus = 0;
    int fatalError = 0;  // the error number of an untrapped error, 0 if none
    std::string fatalMessage;
    bool quit = false;  // ended by F10
};

// Carries out one page and returns the page that follows it.
Page runPage(Program& program, Page page);

// Runs the pages from `first` until the program ends. Jumps thrown by key
// and error handlers land here, so the stack never grows.
RunResult runPages(Program& program, Page first);

// The whole program: startProgram, then the pages until the end.
RunResult runFlow(Program& program);

// The report of an error that no handler took.
std::string fatalErrorText(int number);

}  // namespace scalelist
