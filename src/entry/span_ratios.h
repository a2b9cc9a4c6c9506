#pragma once

#include "entry/program.h"

namespace scalelist {

// ratio1 and, while the points take part in the list, ratio2 .. ratio8:
// the per-semitone factor of each span in single precision. Each ratio is
// one step, so a figure of 0 or a repeated tone goes to the error handler.
void computeSpanRatios(Program& program);

// The tones of the points of the list, one step each: a text that is no
// tone name, or a tone not above the one before, goes to the error handler
// with its reason (the lookup left such a point an earlier tone).
void checkListTones(Program& program);

// How many points take part in the list: 1, 2, then 3, 4, ... up to the
// first point whose presence mark is 0.
int pointsInList(const ScaleList& record);

}  // namespace scalelist
