#pragma once

#include "analysis/pipes/pipe_settings.h"
#include "analysis/stored/stored_list.h"
#include "analysis/text/text_buffer.h"

#include <optional>
#include <string>

namespace scalelist {

// The pipes as CSV, one row per pipe, with the settings of a run in every
// row.
class PipeCsv {
public:
    explicit PipeCsv(const PipeSettings& settings);

    // The byte-order mark and the header row.
    static void appendHeader(TextBuffer& out);
    // A row per tone of the list; givenFootage is --footage.
    void appendRows(TextBuffer& out, const StoredList& list, std::optional<double> givenFootage);

private:
    PipeSettings settings_;
    // The settings' fields behind each row, each after its semicolon.
    std::string settingFields_;
    TextBuffer titleFields_;  // the list's fields at the front of each of its rows
};

}  // namespace scalelist
