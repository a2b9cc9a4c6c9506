#pragma once

#include "analysis/list_analysis.h"

#include <string>
#include <string_view>

// The lists as a table for a spreadsheet in a German locale: UTF-8 with a
// byte-order mark, semicolons, decimal commas, CR LF, one row per tone.

namespace scalelist {

// The byte-order mark and the header row.
void appendCsvHeader(std::string& out);

// One row for each tone of the list that has a figure.
void appendCsvRows(std::string& out, const ListAnalysis& analysis);

// A field, quoted where it holds a semicolon, a quote or a line end.
void appendCsvField(std::string& out, std::string_view text);

}  // namespace scalelist
