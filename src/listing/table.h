#pragma once

#include "entry/program.h"

namespace scalelist {

// Writes the whole scale table, top border to bottom border, to the screen
// (channelOutput other than 1) or to channel 1 (channelOutput 1), computing
// every cell from the scale points and span ratios.
void writeTable(Program& program);

// The cell of walkTone with walkFigure; ends the row after the octave's H.
void writeCell(Program& program);

// The separator and the row opening before the first tone of an octave.
void openOctave(Program& program);

}  // namespace scalelist
