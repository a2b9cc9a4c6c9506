#pragma once

#include "analysis/pipes/calculator.h"
#include "analysis/pipes/pipe_settings.h"
#include "analysis/stored/stored_list.h"
#include "analysis/text/text_buffer.h"

#include <optional>
#include <string>
#include <string_view>

namespace scalelist {

// One list as text for the terminal and the text printer (UTF-8, 79
// columns): its title parts and the settings used, then a row per tone
// with frequency, figure, circumference, plate, mouth width, cut-up, flue
// and body length. Ends with an empty line. With the settings of a run.
class PipeReport {
public:
    explicit PipeReport(const PipeSettings& settings);

    // givenFootage is --footage.
    void append(TextBuffer& out, const StoredList& list, std::string_view source,
                std::optional<double> givenFootage) const;

private:
    // The table, and which of the notes under it it needs.
    void appendTable(TextBuffer& out, const StoredList& list, double footage, PipeBuild build, bool& noFigure,
                     bool& noLength, bool& tooWide) const;

    PipeSettings settings_;
    // The lines of the settings and of the table's frame and head, the same
    // for every list of a run.
    std::string settingLines_;
    std::string top_, head_, units_, separator_, bottom_;
};

}  // namespace scalelist
