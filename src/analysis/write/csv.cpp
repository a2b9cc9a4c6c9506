#include "analysis/write/csv.h"

#include "analysis/compare/normal_scale.h"
#include "analysis/stored/footage.h"
#include "analysis/text/decimal.h"
#include "entry/tone_names.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace scalelist {
namespace {

// One row of the analysis' CSV.
struct Tone {
    const ListAnalysis* analysis = nullptr;
    int toneNo = 0;
    const StoredCell* cell = nullptr;
    std::optional<double> normal;  // the normal diameter there, when the list has a footage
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

// Each field of a tone's row is put at `at` and returns its end: a tone
// name, a figure as its cell shows it or a decimal, never more than
// toneFieldRoom characters, so that a row has room for all of them. The
// tone names and the figures are digits, letters, a sign and a comma:
// never quoted.
constexpr std::size_t toneFieldRoom = decimalRoom;
static_assert(table_format::cellWidth <= static_cast<int>(toneFieldRoom));

enum class ToneField { tone, figure, baseline, deviation };

struct ToneColumn {
    std::string_view name;
    ToneField field;
};

char* putTone(char* at, const Tone& row)
{
    const std::string_view name = toneNames[static_cast<std::size_t>(row.toneNo - 1)];
    return std::copy(name.begin(), name.end(), at);
}

char* putFigure(char* at, const StoredCell& cell)
{
    const std::string_view figure = cell.figureText();
    return std::replace_copy(figure.begin(), figure.end(), at, '.', ',');
}

char* putListFigure(char* at, const Tone& row) { return putFigure(at, *row.cell); }

// The normal diameter, or against a reference the reference's figure at
// the same pitch.
char* putBaseline(char* at, const Tone& row)
{
    const ListAnalysis& analysis = *row.analysis;
    if (analysis.reference == nullptr) {
        return row.normal ? putDecimal<2>(at, *row.normal) : at;
    }
    if (!analysis.footage) {
        return at;
    }
    if (const StoredCell* cell = analysis.referenceCell(row.toneNo)) {
        return putFigure(at, *cell);
    }
    // Between two of the reference's tones: a figure of its own.
    if (const auto figure = analysis.referenceFigure(row.toneNo)) {
        return putDecimal<1>(at, *figure);
    }
    return at;
}

char* putDeviation(char* at, const Tone& row)
{
    const auto ht = row.analysis->deviationAt(row.toneNo);
    return ht ? putDecimal<1>(at, *ht) : at;
}

constexpr std::array<ToneColumn, 4> toneColumns{{
    {"Ton", ToneField::tone},
    {"Mensur (mm)", ToneField::figure},
    {"Normalmensur (mm)", ToneField::baseline},
    {"HT", ToneField::deviation},
}};
// A row writes its fields one after the other in this order.
static_assert(toneColumns[0].field == ToneField::tone && toneColumns[1].field == ToneField::figure &&
              toneColumns[2].field == ToneField::baseline && toneColumns[3].field == ToneField::deviation);
// Against a reference its figure is the baseline.
constexpr std::array<std::string_view, 4> referenceToneNames{"Ton", "Mensur (mm)", "Bezug (mm)", "HT"};

constexpr std::array<std::string_view, 4> toneNamesOf(const std::array<ToneColumn, 4>& columns)
{
    return {columns[0].name, columns[1].name, columns[2].name, columns[3].name};
}

// The normal diameter falls by this factor from tone to tone: 2^(-1/16).
constexpr double semitoneFall = 0.95760328069857364694;

}  // namespace

void AnalysisCsv::appendHeader(TextBuffer& out) const
{
    static constexpr std::array<std::string_view, 4> names = toneNamesOf(toneColumns);
    appendCsvHeader<ListAnalysis, ListAnalysis>(out, listColumns, {},
                                                againstReference_ ? referenceToneNames : names);
}

void AnalysisCsv::appendRows(TextBuffer& out, const ListAnalysis& analysis)
{
    const StoredList& list = *analysis.list;
    titleFields_.clear();
    appendCsvGroup<ListAnalysis>(titleFields_, listColumns, analysis);
    // Each row is put whole into one string, behind the list's fields, and
    // appended once.
    std::string& row = row_;
    row.assign(titleFields_.view());
    const std::size_t front = row.size();
    row.resize(front + toneColumns.size() * (toneFieldRoom + 1) + 2);
    const bool normal = analysis.footage && analysis.reference == nullptr;
    double normalAtTone = normal ? normalDiameter(startSemitone(*analysis.footage) + list.firstTone - 1) : 0;
    for (int tone = list.firstTone; tone <= list.lastTone(); ++tone) {
        const Tone fields{&analysis, tone, list.cell(tone),
                          normal ? std::optional<double>(normalAtTone) : std::nullopt};
        // The fields in the order of toneColumns (checked above it).
        char* at = putTone(row.data() + front, fields);
        *at++ = ';';
        at = putListFigure(at, fields);
        *at++ = ';';
        at = putBaseline(at, fields);
        *at++ = ';';
        at = putDeviation(at, fields);
        *at++ = '\r';
        *at++ = '\n';
        out.append(std::string_view(row.data(), static_cast<std::size_t>(at - row.data())));
        normalAtTone *= semitoneFall;
    }
}

}  // namespace scalelist
