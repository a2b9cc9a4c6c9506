#pragma once

#include "entry/program.h"

namespace scalelist {

// The finished scale list on the screen, below it the quit hint.
void showScaleList(Program& program);

}  // namespace scalelist
