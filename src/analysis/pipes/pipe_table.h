#pragma once

#include "analysis/pipes/cut_list.h"
#include "analysis/pipes/cut_table.h"
#include "analysis/pipes/framed_rows.h"
#include "analysis/pipes/pipe_settings.h"
#include "analysis/stored/stored_list.h"
#include "analysis/text/text_buffer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scalelist {

// One list as text for the terminal and the text printer (UTF-8, at most 79
// columns but where a line names a file): its title parts, its build, where
// its settings came from and the settings, then a row per tone with
// frequency, figure, circumference, plate, mouth width, cut-up, flue and
// body length from the languid, and the notes under it. Ends with an empty
// line.
class PipeReport {
public:
    PipeReport();

    // givenFootage is --footage; settings are the list's. The table is
    // followed by the list's Zuschnitt, whose metal joins the run's.
    void append(TextBuffer& out, const StoredList& list, std::string_view source,
                std::optional<double> givenFootage, const PipeSettings& settings, MetalSummary& metal) const;

private:
    FramedRows rows_;
    // The lines of the table's frame and head, the same for every list.
    std::string top_, head_, woodHead_, units_, separator_, bottom_;
    CutReport cut_;
};

// Appends text after the first line's prefix, broken at blanks so that no
// line runs past 79 columns; the following lines begin with indent blanks.
// A word longer than a line stands alone, and a section's "[...]" stays
// with its file's name (such a line names a file and may run longer).
void appendWrapped(TextBuffer& out, std::string_view prefix, std::string_view text, std::size_t indent);

// The tones as runs: "C bis E, g3 bis h3", a tone alone by its name.
std::string toneRuns(const std::vector<int>& tones);

// The notes under a table of the pipes on the cells it could not fill: a
// figure of 0 or less ("-"), one too wide for its stored cell ("%"), and a
// text too wide for its column ("###").
void appendFigureNotes(TextBuffer& out, bool noFigure, bool wideFigure);
void appendTooWideNote(TextBuffer& out);

}  // namespace scalelist
