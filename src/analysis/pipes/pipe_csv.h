#pragma once

#include "analysis/pipes/pipe_settings.h"
#include "analysis/stored/stored_list.h"
#include "analysis/text/text_buffer.h"

#include <optional>

namespace scalelist {

// The pipes as CSV, one row per pipe, with the list's build and each pipe's
// own settings in every row. A reed or conical stop keeps its rows with the
// tone, the frequency and the build, the figures empty.
class PipeCsv {
public:
    // The byte-order mark and the header row.
    static void appendHeader(TextBuffer& out);
    // A row per tone of the list; givenFootage is --footage, settings are
    // the list's.
    void appendRows(TextBuffer& out, const StoredList& list, std::optional<double> givenFootage,
                    const PipeSettings& settings);

private:
    TextBuffer titleFields_;  // the list's fields at the front of each of its rows
};

}  // namespace scalelist
