#include "analysis/write/csv.h"

#include "analysis/compare/normal_scale.h"
#include "analysis/stored/footage.h"
#include "analysis/text/decimal.h"
#include "entry/tone_names.h"

#include <array>
#include <cmath>

namespace scalelist {
namespace {

using analysis_csv::Tone;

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
    const std::string_view name = toneNames[static_cast<std::size_t>(row.toneNo - 1)];
    char* at = out.room(name.size());
    for (const char c : name) {
        *at++ = c;
    }
    out.advance(at);
}

void writeFigure(TextBuffer& out, const Tone& row) { appendFigure(out, *row.cell); }

// The normal diameter, or against a reference the reference's figure at
// the same pitch.
void writeBaseline(TextBuffer& out, const Tone& row)
{
    if (row.analysis->reference == nullptr) {
        out.append(row.normal);
    } else if (const StoredCell* cell = row.analysis->referenceCell(row.toneNo);
               cell != nullptr && row.analysis->referenceRefusal.empty() && row.analysis->footage) {
        writeFigure(out, Tone{row.analysis, row.toneNo, cell, {}});
    }
}

void writeDeviation(TextBuffer& out, const Tone& row)
{
    if (const auto ht = row.analysis->deviationAt(row.toneNo)) {
        out.advance(putDecimal<1>(out.room(decimalRoom), *ht));
    }
}

constexpr std::array<CsvColumn<Tone>, 4> toneColumns{{
    {"Ton", writeTone},
    {"Mensur (mm)", writeFigure},
    {"Normalmensur (mm)", writeBaseline},
    {"HT", writeDeviation},
}};

}  // namespace

void AnalysisCsv::appendHeader(TextBuffer& out) const
{
    if (!againstReference_) {
        appendCsvHeader<ListAnalysis, Tone>(out, listColumns, toneColumns);
        return;
    }
    auto columns = toneColumns;
    for (auto& column : columns) {
        if (column.write == writeBaseline) {
            column.name = "Bezug (mm)";
        }
    }
    appendCsvHeader<ListAnalysis, Tone>(out, listColumns, columns);
}

const AnalysisCsv::NormalTexts& AnalysisCsv::normalTexts(double footage)
{
    for (const NormalTexts& known : normals_) {
        if (known.footage == footage) {
            return known;
        }
    }
    // More footages than an organ has are made anew each time.
    constexpr std::size_t kept = 32;
    if (normals_.size() == kept) {
        normals_.pop_back();
    }
    NormalTexts& made = normals_.emplace_back();
    made.footage = footage;
    // One power for the footage, then a factor per tone.
    const double first = normalDiameter(startSemitone(footage));
    for (std::size_t k = 0; k < made.texts.size(); ++k) {
        char text[decimalRoom];
        const double fall = std::exp2(-static_cast<double>(k) / halvingSemitones);
        made.texts[k].assign(text, putDecimal<2>(text, first * fall));
    }
    return made;
}

void AnalysisCsv::appendRows(TextBuffer& out, const ListAnalysis& analysis)
{
    const StoredList& list = *analysis.list;
    fields_.set<ListAnalysis>(listColumns, analysis);
    const NormalTexts* normal =
        analysis.footage && analysis.reference == nullptr ? &normalTexts(*analysis.footage) : nullptr;
    Tone row{&analysis, 0, nullptr, {}};
    for (int tone = list.firstTone; tone <= list.lastTone(); ++tone) {
        row.toneNo = tone;
        row.cell = list.cell(tone);
        if (normal != nullptr) {
            row.normal = normal->texts[static_cast<std::size_t>(tone - 1)];
        }
        appendCsvRow<toneColumns>(out, fields_, row);
    }
}

}  // namespace scalelist
