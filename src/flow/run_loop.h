#pragma once

#include "console/control.h"
#include "program.h"

namespace scalelist {

// The continuation questions after a list.
Page continueRun(Program& program);

}  // namespace scalelist
