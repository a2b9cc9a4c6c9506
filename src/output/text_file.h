#pragma once

#include "entry/program.h"

namespace scalelist {

// Creates the text file of a series, "C:\TEMP\" + the first 8 characters of
// the organ name + ".TXT", for its first list; does nothing while a channel
// is open.
void openTextFile(Program& program);

// Closes the file of a series; the next series asks for its output again.
void closeTextFile(Program& program);

// "Die Datei ... wird geschrieben !", shown for every list of a file series.
void showFileProgress(Program& program);

}  // namespace scalelist
