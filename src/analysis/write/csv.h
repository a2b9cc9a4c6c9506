#pragma once

// The analysis' CSV: one row per tone of every list, in the spreadsheet
// conventions of csv_fields.h.

#include "analysis/compare/list_analysis.h"
#include "analysis/text/csv_fields.h"
#include "analysis/text/text_buffer.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scalelist {

// The form of the analysis: one row per tone of a list that has a figure.
namespace analysis_csv {

struct Tone {
    const ListAnalysis* analysis = nullptr;
    int toneNo = 0;
    const StoredCell* cell = nullptr;
    std::string_view normal;  // the normal diameter there, when the list has a footage
};

}  // namespace analysis_csv

// The analysis' CSV, list by list.
class AnalysisCsv {
public:
    // Against a reference list, its figure stands in place of the normal
    // diameter.
    explicit AnalysisCsv(bool againstReference = false) : againstReference_(againstReference) {}

    // The byte-order mark and the header row.
    void appendHeader(TextBuffer& out) const;
    // One row for each tone of the list that has a figure.
    void appendRows(TextBuffer& out, const ListAnalysis& analysis);

private:
    // The normal diameters of a footage's 60 tones as text: the lists of an
    // organ have a few footages between them.
    struct NormalTexts {
        double footage = 0;
        std::array<std::string, toneCount> texts;
    };
    const NormalTexts& normalTexts(double footage);

    bool againstReference_;
    CsvGroupFields fields_;
    std::vector<NormalTexts> normals_;
};

}  // namespace scalelist
