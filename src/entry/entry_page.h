#pragma once

#include "base/control.h"
#include "entry/program.h"

namespace scalelist {

// The scale entry page from the given place (EntryStart, EntryRestart,
// EntryRightColumn, EntryExtension); returns Page::ScaleList when the points
// are complete.
Page runEntryPage(Program& program, Page entry);

}  // namespace scalelist
