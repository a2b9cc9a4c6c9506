#pragma once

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
    PipeSettings settings_;
    // The lines of the settings, the same for every list of a run.
    std::string settingLines_;
};

}  // namespace scalelist
