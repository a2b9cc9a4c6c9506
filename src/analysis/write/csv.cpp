#include "analysis/write/csv.h"

#include "analysis/compare/normal_scale.h"
#include "analysis/stored/footage.h"
#include "analysis/text/decimal.h"
#include "entry/tone_names.h"

#include <array>
#include <cmath>

namespace scalelist {
namespace {

// One row of the analysis' CSV.
struct Tone {
    const ListAnalysis* analysis = nullptr;
    int toneNo = 0;
    const StoredCell* cell = nullptr;
    std::string_view normal;  // the normal diameter there, when the list has a footage
};

void writeUtf8Field(TextBuffer& out, std::string_view cp437) { appendCsvUtf8Field(out, cp437); }

// The foot mark keeps a spreadsheet from taking "8/9" for a date.
void writeFootage(TextBuffer& out, const ListAnalysis& analysis)
{
    appendCsvFootageField(out, analysis.list->title.footage);
}

// The footage the deviations were computed with: the one given on the
// command line, or the list's where it reads.
void writeFootageUsed(TextBuffer& out, const ListAnalysis& analysis)
{
    if (analysis.footageGiven) {
        appendCsvField(out, std::string(analysis.footageText) + "'");
    } else if (analysis.footage) {
        writeFootage(out, analysis);
    }
}

constexpr std::array<CsvColumn<ListAnalysis>, 6> listColumns{{
    {"Orgel", [](TextBuffer& out, const ListAnalysis& a) { writeUtf8Field(out, a.list->title.organ); }},
    {"Werk", [](TextBuffer& out, const ListAnalysis& a) { writeUtf8Field(out, a.list->title.division); }},
    {"Register", [](TextBuffer& out, const ListAnalysis& a) { writeUtf8Field(out, a.list->title.stop); }},
    {"Fußzahl", writeFootage},
    {"Fußzahl gerechnet", writeFootageUsed},
    {"Datum", [](TextBuffer& out, const ListAnalysis& a) { writeUtf8Field(out, a.list->title.date); }},
}};

// The tone names and the figures are digits, letters, a sign and a comma:
// never quoted.
void writeTone(TextBuffer& out, const Tone& row)
{
    out.append(toneNames[static_cast<std::size_t>(row.toneNo - 1)]);
}

void writeFigure(TextBuffer& out, const Tone& row) { appendFigure(out, *row.cell); }

// The normal diameter, or against a reference the reference's figure at
// the same pitch.
void writeBaseline(TextBuffer& out, const Tone& row)
{
    if (row.analysis->reference == nullptr) {
        out.append(row.normal);
    } else if (!row.analysis->footage) {
        return;
    } else if (const StoredCell* cell = row.analysis->referenceCell(row.toneNo)) {
        writeFigure(out, Tone{row.analysis, row.toneNo, cell, {}});
    } else if (const auto figure = row.analysis->referenceFigure(row.toneNo)) {
        // Between two of the reference's tones: a figure of its own.
        char text[decimalRoom];
        out.append(std::string_view(text, static_cast<std::size_t>(putDecimal<1>(text, *figure) - text)));
    }
}

void writeDeviation(TextBuffer& out, const Tone& row)
{
    if (const auto ht = row.analysis->deviationAt(row.toneNo)) {
        char text[decimalRoom];
        out.append(std::string_view(text, static_cast<std::size_t>(putDecimal<1>(text, *ht) - text)));
    }
}

constexpr std::array<CsvColumn<Tone>, 4> toneColumns{{
    {"Ton", writeTone},
    {"Mensur (mm)", writeFigure},
    {"Normalmensur (mm)", writeBaseline},
    {"HT", writeDeviation},
}};
// Against a reference its figure is the baseline.
constexpr std::array<CsvColumn<Tone>, 4> referenceToneColumns{{
    {"Ton", writeTone},
    {"Mensur (mm)", writeFigure},
    {"Bezug (mm)", writeBaseline},
    {"HT", writeDeviation},
}};

}  // namespace

void AnalysisCsv::appendHeader(TextBuffer& out) const
{
    appendCsvHeader<ListAnalysis, Tone>(out, listColumns,
                                        againstReference_ ? referenceToneColumns : toneColumns);
}

void AnalysisCsv::appendRows(TextBuffer& out, const ListAnalysis& analysis)
{
    const StoredList& list = *analysis.list;
    titleFields_.clear();
    appendCsvGroup<ListAnalysis>(titleFields_, listColumns, analysis);
    const bool normal = analysis.footage && analysis.reference == nullptr;
    // One power for the footage, then a factor per tone.
    const double first = normal ? normalDiameter(startSemitone(*analysis.footage)) : 0;
    for (int tone = list.firstTone; tone <= list.lastTone(); ++tone) {
        char normalText[decimalRoom];
        std::size_t normalSize = 0;
        if (normal) {
            const double fall = std::exp2(-static_cast<double>(tone - 1) / halvingSemitones);
            normalSize = static_cast<std::size_t>(putDecimal<2>(normalText, first * fall) - normalText);
        }
        const Tone row{&analysis, tone, list.cell(tone), {normalText, normalSize}};
        appendCsvRow<Tone>(out, titleFields_.view(), toneColumns, row);
    }
}

}  // namespace scalelist
