#pragma once

#include "entry/program.h"

namespace scalelist {

// Carries the outermost fitting span on to extensionToneNo: moves one point
// of the list there with the figure its span's progression reaches, rounded
// to one decimal. Clears extensionRequested.
void makeExtension(Program& program);

}  // namespace scalelist
