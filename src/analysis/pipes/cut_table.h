#pragma once

#include "analysis/pipes/calculator.h"
#include "analysis/pipes/cut_list.h"
#include "analysis/pipes/framed_rows.h"
#include "analysis/pipes/pipe_settings.h"
#include "analysis/stored/stored_list.h"
#include "analysis/text/text_buffer.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The pipe shop's Zuschnitt of one list, under its pipe table: per pipe the
// plate and the foot's blank (wood: inner width, inner depth and the body
// with its allowance), the notes on what cannot be made, and the stop's
// metal. At most 79 columns.

namespace scalelist {

// One pipe of the list as it is built: nothing reckoned where the figure is
// 0 or less.
struct CutRow {
    int tone = 0;
    double figure = 0;
    bool wideFigure = false;  // the cell's "%": too wide to be stored
    double frequency = 0;
    std::optional<PipeFigures> pipe;
    PipeCut cut;
    PipeToneSettings settings;
};

// Every pipe of a list reckoned once, for the pipe table, the Zuschnitt and
// the book, and the stop's metal (wood has none).
struct ListCut {
    bool wood = false;
    std::vector<CutRow> rows;
    StopMetal metal;
};

ListCut listCut(const StoredList& list, double footage, const PipeSettings& settings,
                const PipeCalculator& calculator);

// What a cell of the Zuschnitt after the tone shows: a figure with its
// column's places, else the word, else "-".
struct CutCell {
    std::optional<double> figure;
    std::string_view word;
};

// The columns of the Zuschnitt and the cells of a row after its tone, as
// many as the columns less one; the tone has " !" where its foot cannot be
// made.
std::span<const CutTableColumn> cutColumns(bool wood);
std::array<CutCell, cutTableColumns.size() - 1> cutRowCells(const CutRow& row, bool wood, double depth);
bool footImpossible(const CutRow& row);
// The same as texts, for the book.
std::vector<std::string> cutCells(const CutRow& row, bool wood, double depth);

// The Zuschnitt under the pipe table, its frames made once for a run.
class CutReport {
public:
    CutReport();

    // Adds the stop's metal to the run's.
    void append(TextBuffer& out, const ListCut& cut, const PipeSettings& settings, MetalSummary& run) const;

private:
    struct Frame {
        explicit Frame(std::span<const CutTableColumn> columns);
        FramedRows rows;
        std::string head;  // its top and the lines of headings, units and the rule under them
        std::string separator, bottom;
    };
    Frame metal_;
    Frame wood_;
};

// The lines of the run's metal under the last list; nothing where no stop
// was weighed.
void appendMetalSummary(TextBuffer& out, const MetalSummary& run);

}  // namespace scalelist
