#pragma once

#include "base/control.h"
#include "entry/program.h"

namespace scalelist {

// The continuation questions after a list.
Page continueRun(Program& program);

}  // namespace scalelist
