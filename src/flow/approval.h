#pragma once

#include "base/control.h"
#include "entry/program.h"

namespace scalelist {

// "Liste OK?" and the output of the approved list; returns EntryStart for a
// rejected list, ContinueRun otherwise.
Page approveList(Program& program);

}  // namespace scalelist
