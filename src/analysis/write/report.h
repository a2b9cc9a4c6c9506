#pragma once

#include "analysis/compare/list_analysis.h"
#include "analysis/text/text_buffer.h"

#include <string>

namespace scalelist {

// The list as text for the terminal (UTF-8, 79 columns): its title parts,
// the table with each tone's figure and under it the deviation in HT, the
// deviations at the octave Cs, the least and greatest deviation, and the
// tone on which the figure halves in each octave. Against a reference list,
// a line names it. Ends with an empty line.
void appendReport(TextBuffer& out, const ListAnalysis& analysis);

// The lines under the table: the deviations at the octave Cs, the least
// and greatest, the halving per octave, or why there are no deviations;
// each indented by two blanks and ended by a line end.
void appendReportSummary(TextBuffer& out, const ListAnalysis& analysis);

// A deviation in five characters: one decimal up to 99,9, whole beyond.
std::string deviationCell(double ht);

}  // namespace scalelist
