#pragma once

#include "entry/program.h"

namespace scalelist {

// Writes one approved list to channel 1: the title line, the table and an
// empty line; on the printer it counts the lines and ejects a full page.
// The printer variant runs while printAnswer is "j", else the file variant.
void writeChannelList(Program& program);

// The title line, as two output units.
void writeListTitle(Program& program);

// The empty line after the table and, on the printer, the page eject.
void endChannelList(Program& program);

}  // namespace scalelist
