#pragma once

#include "base/control.h"
#include "entry/program.h"

namespace scalelist {

// The header screen: the full entry (Page::HeaderFull) or the re-entry at
// the division, stop-name or footage field (Page::HeaderAt...).
Page enterHeader(Program& program, Page entry);

}  // namespace scalelist
