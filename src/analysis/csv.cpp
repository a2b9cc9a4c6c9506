/*
 * Writes analysed lists as CSV rows, one for each tone from a list's first to its last. Two column
 * tables drive both the header and the rows, so a column added to a table appears in both. For
 * each list the title fields are formatted once, then each tone's row copies them and adds its own
 * four fields.
 */
#include "analysis/csv.h"

#include "analysis/normal_scale.h"
#include "entry/tone_names.h"

#include <array>
#include <cmath>

namespace scalelist {
namespace {

using analysis_csv::Tone;

void writeUtf8Field(TextBuffer& out, std::string_view cp437) { appendCsvField(out, utf8(cp437)); }

// The foot mark keeps a spreadsheet from taking "8/9" for a date.
void writeFootage(TextBuffer& out, const ListAnalysis& analysis)
{
    std::string footage = utf8(analysis.list->title.footage);
    // An empty footage stays an empty field, and a mark already there is not doubled.
    if (!footage.empty() && footage.back() != '\'') {
        footage += '\'';
    }
    appendCsvField(out, footage);
}

constexpr std::array<CsvColumn<ListAnalysis>, 5> listColumns{{
    {"Orgel", [](TextBuffer& out, const ListAnalysis& a) { writeUtf8Field(out, a.list->title.organ); }},
    {"Werk", [](TextBuffer& out, const ListAnalysis& a) { writeUtf8Field(out, a.list->title.division); }},
    {"Register", [](TextBuffer& out, const ListAnalysis& a) { writeUtf8Field(out, a.list->title.stop); }},
    {"Fußzahl", writeFootage},
    {"Datum", [](TextBuffer& out, const ListAnalysis& a) { writeUtf8Field(out, a.list->title.date); }},
}};

// The tone names and the figures are digits, letters, a sign and a comma:
// never quoted.
void writeTone(TextBuffer& out, const Tone& row)
{
    const std::string_view name = toneNames[static_cast<std::size_t>(row.toneNo - 1)];
    // The characters are written straight into the buffer's room, and advance then takes the new
    // end; room must cover all that is written before it.
    char* at = out.room(name.size());
    for (const char c : name) {
        *at++ = c;
    }
    out.advance(at);
}

void writeFigure(TextBuffer& out, const Tone& row)
{
    const std::string_view figure = row.cell->figureText();
    char* at = out.room(figure.size());
    for (const char c : figure) {
        *at++ = c == '.' ? ',' : c;
    }
    out.advance(at);
}

void writeNormal(TextBuffer& out, const Tone& row)
{
    // Without a footage the field stays empty, but its semicolon still comes from appendCsvRow, so
    // the columns keep their places.
    if (row.analysis->footage) {
        out.advance(putDecimal<2>(out.room(decimalRoom), row.normal));
    }
}

void writeDeviation(TextBuffer& out, const Tone& row)
{
    if (const auto ht = row.analysis->deviationAt(row.toneNo)) {
        out.advance(putDecimal<1>(out.room(decimalRoom), *ht));
    }
}

// appendCsvRow takes this table as a template argument, so it must stay a constant with static
// storage. Its last column gets no semicolon.
constexpr std::array<CsvColumn<Tone>, 4> toneColumns{{
    {"Ton", writeTone},
    {"Mensur (mm)", writeFigure},
    {"Normalmensur (mm)", writeNormal},
    {"HT", writeDeviation},
}};

}  // namespace

void appendCsvField(TextBuffer& out, std::string_view text)
{
    // A text such as a"b is written as "a""b", and one with a semicolon is only wrapped in quotes.
    if (text.find_first_of(";\"\r\n") == std::string_view::npos) {
        out.append(text);
        return;
    }
    out.append('"');
    for (const char c : text) {
        if (c == '"') {
            out.append('"');
        }
        out.append(c);
    }
    out.append('"');
}

// The types are spelled out because a span parameter cannot be deduced from an array.
void appendCsvHeader(TextBuffer& out) { appendCsvHeader<ListAnalysis, Tone>(out, listColumns, toneColumns); }

void appendCsvRows(TextBuffer& out, const ListAnalysis& analysis)
{
    const StoredList& list = *analysis.list;
    CsvGroupFields fields;
    fields.set<ListAnalysis>(listColumns, analysis);

    // The normal diameters of the list's tones, one power for the list.
    const double first = analysis.footage ? normalDiameter(startSemitone(*analysis.footage)) : 0;
    // Built once, on the first call. Entry k is the factor k semitones up, so entry 16 is 0.5; at
    // 4' tone 5 gets 92.46 * 0.841 = 77.75, the same as normalDiameter(16).
    static const std::array<double, toneCount> fallPerTone = [] {
        std::array<double, toneCount> fall{};
        for (std::size_t k = 0; k < fall.size(); ++k) {
            fall[k] = std::exp2(-static_cast<double>(k) / halvingSemitones);
        }
        return fall;
    }();
    Tone row{&analysis, 0, nullptr, 0};
    for (int tone = list.firstTone; tone <= list.lastTone(); ++tone) {
        row.toneNo = tone;
        row.cell = list.cell(tone);
        row.normal = first * fallPerTone[static_cast<std::size_t>(tone - 1)];
        appendCsvRow<toneColumns>(out, fields, row);
    }
}

}  // namespace scalelist
