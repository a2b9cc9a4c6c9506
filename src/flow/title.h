#pragma once

#include "base/control.h"
#include "entry/program.h"

namespace scalelist {

// Sets up the console and reads the date; runs once per program run.
void startProgram(Program& program);

// Draws the title screen and waits for Return.
Page showTitleScreen(Program& program);

}  // namespace scalelist
