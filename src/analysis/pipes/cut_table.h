#pragma once

#include "analysis/pipes/calculator.h"
#include "analysis/pipes/cut_list.h"
#include "analysis/pipes/pipe_settings.h"
#include "analysis/stored/stored_list.h"
#include "analysis/text/text_buffer.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// The pipe shop's Zuschnitt of one list, under its pipe table: per pipe the
// plate and the foot's blank (wood: inner width, inner depth and the body
// with its allowance), the notes on what cannot be made, and the stop's
// metal. At most 79 columns.

namespace scalelist {

// One pipe of the Zuschnitt: nothing reckoned where the figure is 0 or less.
struct CutRow {
    int tone = 0;
    double figure = 0;
    bool wideFigure = false;  // the cell's "%": too wide to be stored
    std::optional<PipeFigures> pipe;
    PipeCut cut;
    PipeToneSettings settings;
};

// The Zuschnitt of a list and the stop's metal (wood has none).
struct ListCut {
    bool wood = false;
    std::vector<CutRow> rows;
    StopMetal metal;
};

ListCut listCut(const StoredList& list, double footage, const PipeSettings& settings,
                const PipeCalculator& calculator);

// The heads and cells of the Zuschnitt as the text table writes them,
// "-" where nothing is reckoned; the tone with " !" where its foot cannot
// be made.
std::span<const CutTableColumn> cutColumns(bool wood);
std::vector<std::string> cutCells(const CutRow& row, bool wood, double depth);

// Adds the stop's metal to the run's.
void appendCutTable(TextBuffer& out, const StoredList& list, double footage, const PipeSettings& settings,
                    const PipeCalculator& calculator, MetalSummary& run);

// The lines of the run's metal under the last list; nothing where no stop
// was weighed.
void appendMetalSummary(TextBuffer& out, const MetalSummary& run);

}  // namespace scalelist
