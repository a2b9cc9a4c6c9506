#pragma once

#include "analysis/pipes/calculator.h"
#include "analysis/pipes/cut_list.h"
#include "analysis/pipes/pipe_settings.h"
#include "analysis/stored/stored_list.h"
#include "analysis/text/text_buffer.h"

// The pipe shop's Zuschnitt of one list, under its pipe table: per pipe the
// plate and the foot's blank (wood: inner width, inner depth and the body
// with its allowance), the notes on what cannot be made, and the stop's
// metal. At most 79 columns.

namespace scalelist {

// Adds the stop's metal to the run's.
void appendCutTable(TextBuffer& out, const StoredList& list, double footage, const PipeSettings& settings,
                    const PipeCalculator& calculator, MetalSummary& run);

// The lines of the run's metal under the last list; nothing where no stop
// was weighed.
void appendMetalSummary(TextBuffer& out, const MetalSummary& run);

}  // namespace scalelist
