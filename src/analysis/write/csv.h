#pragma once

// The analysis' CSV: one row per tone of every list, in the spreadsheet
// conventions of csv_fields.h.

#include "analysis/compare/list_analysis.h"
#include "analysis/text/csv_fields.h"
#include "analysis/text/text_buffer.h"

#include <string>
#include <string_view>

namespace scalelist {

// The analysis' CSV, list by list: one row per tone of a list that has a
// figure.
class AnalysisCsv {
public:
    // Against a reference list, its figure stands in place of the normal
    // diameter.
    explicit AnalysisCsv(bool againstReference = false) : againstReference_(againstReference) {}

    // The byte-order mark and the header row.
    void appendHeader(TextBuffer& out) const;
    void appendRows(TextBuffer& out, const ListAnalysis& analysis);

private:
    bool againstReference_;
    TextBuffer titleFields_;  // the list's fields at the front of each of its rows
    std::string row_;         // a row being put together, its room kept from list to list
};

}  // namespace scalelist
