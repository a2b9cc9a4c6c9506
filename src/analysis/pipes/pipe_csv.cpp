/*
 * Writes stored lists as semicolon-separated pipe rows: the title fields, the pipe's figures, the
 * settings behind them and the cut list. The header comes from column tables, while most of a row
 * is written field by field, so tables and writing code have to change together. appendRows
 * settles build, material and footage once, prepares the fields that stay the same on each row as
 * finished text, then reckons frequency, figures and cut tone by tone with one PipeCalculator. A
 * value that does not apply leaves an empty field, which keeps the columns aligned.
 */
#include "analysis/pipes/pipe_csv.h"

#include "analysis/pipes/calculator.h"
#include "analysis/pipes/cut_list.h"
#include "analysis/pipes/pipe_build.h"
#include "analysis/stored/footage.h"
#include "analysis/text/csv_fields.h"
#include "analysis/text/decimal.h"
#include "analysis/text/utf8.h"
#include "entry/tone_names.h"

#include <algorithm>
#include <array>
#include <string>

namespace scalelist {
namespace {

void writeTitlePart(TextBuffer& out, std::string_view cp437) { appendCsvUtf8Field(out, cp437); }

// Heading and writer stand together here, and header and rows both go through this table, so a
// column can be added or moved in this one place.
constexpr std::array<CsvColumn<StoredList>, 5> pipeListColumns{{
    {"Orgel", [](TextBuffer& out, const StoredList& list) { writeTitlePart(out, list.title.organ); }},
    {"Werk", [](TextBuffer& out, const StoredList& list) { writeTitlePart(out, list.title.division); }},
    {"Register", [](TextBuffer& out, const StoredList& list) { writeTitlePart(out, list.title.stop); }},
    // The foot mark keeps a spreadsheet from taking "8/9" for a date.
    {"Fußzahl",
     [](TextBuffer& out, const StoredList& list) { appendCsvFootageField(out, list.title.footage); }},
    {"Datum", [](TextBuffer& out, const StoredList& list) { writeTitlePart(out, list.title.date); }},
}};

// The columns of each row after the list's; every row is written field by
// field in this order (appendRows).
constexpr std::array<CsvColumn<int>, 0> noColumns{};
// Headings only: nothing ties them to their values. appendRows has to write 21 fields in just this
// order, from the tone to the chimney length; a heading added or moved here needs the same step
// there, or the values after it land under the wrong headings.
constexpr std::array<std::string_view, 21> figureAndSettingColumns{
    "Ton",
    "Frequenz (Hz)",
    "Durchmesser/Weite (mm)",
    "Umfang (mm)",
    "Plattenbreite (mm)",
    "Labienbreite (mm)",
    "Aufschnitt (mm)",
    "Kernspalte (mm)",
    "Körperlänge (mm)",
    "Bauart",
    "Stimmton (Hz)",
    "Temperatur (°C)",
    "Winddruck (mm WS)",
    "Labium (Teil des Umfangs)",
    "Aufschnittverhältnis",
    "Intonationszahl",
    "Wandstärke (mm)",
    "Lötzugabe (mm)",
    "Tiefe (Teil der Weite)",
    "Röhrchen (Teil des Durchmessers)",
    "Röhrchenlänge (Teil der Körperlänge)",
};

// The cut list's columns follow the settings'.
constexpr auto pipeRowColumns = [] {
    // Joined at compile time: the 21 headings above and the 10 of the cut list make 31.
    std::array<std::string_view, figureAndSettingColumns.size() + cutCsvColumns.size()> all{};
    std::size_t k = 0;
    for (const std::string_view heading : figureAndSettingColumns) {
        all[k++] = heading;
    }
    for (const CutCsvColumn& column : cutCsvColumns) {
        all[k++] = column.heading;
    }
    return all;
}();

// A figure after its semicolon; only the semicolon where there is none.
template <int Places>
void appendFigureField(TextBuffer& out, std::optional<double> value)
{
    out.append(';');
    if (value) {
        char text[decimalRoom];
        out.append(std::string_view(text, putDecimal<Places>(text, *value)));
    }
}

// A setting exactly, with a decimal comma, after its semicolon: a fraction
// as its value, for a spreadsheet.
void appendSettingField(TextBuffer& out, std::optional<double> value)
{
    out.append(';');
    if (value) {
        out.append(shortestDecimal(*value));
    }
}

// Field k of the cut list with the places its column gives.
template <std::size_t K>
void appendCutField(TextBuffer& row, std::optional<double> value)
{
    // A negative number of places marks a column whose value goes out exactly. The choice has to
    // be if constexpr, since a plain if would also instantiate appendFigureField with the negative
    // number.
    constexpr int places = cutCsvColumns[K].places;
    if constexpr (places < 0) {
        appendSettingField(row, value);
    } else {
        appendFigureField<places>(row, value);
    }
}

// The cut list's fields (cutCsvColumns), empty where not reckoned.
void appendCutFields(TextBuffer& row, const std::optional<PipeCut>& cut, const PipeToneSettings& tone,
                     std::optional<double> tin)
{
    if (!cut) {
        // One semicolon per column leaves them all empty. The tin content is dropped here as well,
        // even where the settings give it.
        row.append(cutCsvColumns.size(), ';');
        return;
    }
    const std::optional<FootBlank>& blank = cut->foot.blank;
    const auto ofBlank = [&blank](double FootBlank::*field) {
        return blank ? std::optional<double>((*blank).*field) : std::nullopt;
    };
    // The ten calls below name their columns by index; a column added to cutCsvColumns stops the
    // build here until its field is written too.
    static_assert(cutCsvColumns.size() == 10);
    appendCutField<0>(row, cut->plate.length);
    appendCutField<1>(row, cut->foot.state == FootState::notGiven ? std::nullopt : tone.foot);
    appendCutField<2>(row, cut->foot.toe);
    appendCutField<3>(row, ofBlank(&FootBlank::outerRadius));
    appendCutField<4>(row, ofBlank(&FootBlank::innerRadius));
    appendCutField<5>(row, ofBlank(&FootBlank::angle));
    appendCutField<6>(row, tin);
    appendCutField<7>(row, cut->weight.body);
    appendCutField<8>(row, cut->weight.foot);
    appendCutField<9>(row, cut->cost);
}

}  // namespace

void PipeCsv::appendHeader(TextBuffer& out)
{
    appendCsvHeader<StoredList, int>(out, pipeListColumns, noColumns, pipeRowColumns);
}

void PipeCsv::appendRows(TextBuffer& out, const StoredList& list, std::optional<double> givenFootage,
                         const PipeSettings& settings)
{
    const std::string stop = utf8(list.title.stop);
    // A build or material from the settings goes before what the stop's name tells; the name is
    // only the fallback.
    const StopBuild build = settings.build.value_or(buildByStopName(stop));
    const PipeMaterial material = settings.material.value_or(materialByStopName(stop));
    const bool wood = material == PipeMaterial::wood;
    const bool figures = hasPipeFigures(build);
    // The buffer is a member and still holds the previous list's fields after an earlier call.
    titleFields_.clear();
    appendCsvGroup<StoredList>(titleFields_, pipeListColumns, list);
    // Goes out without quotes: the comma in "gedackt, Holz" does not split the field, as the
    // separator is the semicolon.
    const std::string bauart = ";" + bauartText(build, material);
    // The caller's footage goes before the one in the title. If neither gives a number, the rows
    // keep their tone and settings, but frequency, figures and cut stay empty.
    const std::optional<double> footage = givenFootage ? givenFootage : readFootage(list.title.footage);
    const PipeCalculator calculator(settings, build, material);
    const auto given = [figures](double value) {
        return figures ? std::optional<double>(value) : std::nullopt;
    };
    // The settings' fields: those of one value once for the list, those
    // along the compass for each pipe. The mouth is as wide as a wooden
    // pipe: its field stays empty.
    TextBuffer front;
    front.append(bauart);
    appendSettingField(front, settings.pitch.value);
    appendSettingField(front, settings.temperature.value);
    appendSettingField(front, settings.wind.value);
    // The order is that of the headings and of the array own in the row loop. Index 0 has to stay
    // the mouth, because the tests for wood below go by that index.
    const std::array<const CompassValue*, 4> alongCompass{&settings.mouth, &settings.cutup,
                                                          &settings.intonation, &settings.wall};
    std::array<bool, 4> compass{};
    std::array<TextBuffer, 4> fixed;
    for (std::size_t k = 0; k < alongCompass.size(); ++k) {
        // Only a value with several tone points differs from pipe to pipe. One point, a stop
        // without figures or the mouth of a wooden pipe gives the same field on each row, which is
        // prepared in fixed[k].
        compass[k] = alongCompass[k]->points.size() > 1 && figures && !(k == 0 && wood);
        if (!compass[k]) {
            const bool empty = !figures || (k == 0 && wood);
            appendSettingField(fixed[k], empty
                                             ? std::nullopt
                                             : std::optional<double>(alongCompass[k]->points.front().value));
        }
    }
    TextBuffer back;
    appendSettingField(back, given(settings.seam.value));
    // The depth belongs to wooden pipes, the two chimney fields to half-stopped ones; elsewhere
    // the defaults would look like settings that had been used.
    appendSettingField(back, wood ? given(settings.depth.value) : std::nullopt);
    const bool chimney = build == StopBuild::halfStopped;
    appendSettingField(back, chimney ? std::optional<double>(settings.chimney.value) : std::nullopt);
    appendSettingField(back, chimney ? std::optional<double>(settings.chimneyLength.value) : std::nullopt);
    const std::optional<double> tin =
        settings.tin ? std::optional<double>(settings.tin->value) : std::nullopt;
    // Without values along the compass, all behind the settings of one
    // value is the same on every row too.
    const bool anyAlongCompass = std::find(compass.begin(), compass.end(), true) != compass.end();
    TextBuffer behind;
    for (const TextBuffer& field : fixed) {
        behind.append(field.view());
    }
    behind.append(back.view());
    // Each row's fields go straight into the output.
    for (int tone = list.firstTone; tone <= list.lastTone(); ++tone) {
        // Dereferenced unchecked: the list has to hold a cell for each tone from firstTone up to
        // and including lastTone().
        const StoredCell& cell = *list.cell(tone);
        const PipeToneSettings pipeSettings = calculator.toneSettings(tone);
        // Both are made anew for each tone. A stop without figures can still get its frequency,
        // while the figures need the footage and a fitting build.
        std::optional<double> frequency;
        std::optional<PipeFigures> pipe;
        if (footage) {
            frequency = toneFrequency(tone, *footage, settings.pitch.value);
            if (figures) {
                pipe = calculator.figures(cell.figure, *frequency, pipeSettings);
            }
        }
        out.append(titleFields_.view());
        // Has no semicolon of its own, so the title fields before it have to end with one.
        out.append(toneName(tone));
        appendFigureField<2>(out, frequency);
        out.append(';');
        // The list's own figure is copied as text, not rounded again: "154.5" becomes "154,5".
        for (const char c : cell.figureText()) {
            out.append(c == '.' ? ',' : c);
        }
        // Serves the members that are plain doubles. Plate and length are optional themselves and
        // can be missing although the pipe was reckoned, so they are passed on directly.
        const auto figureOf = [&pipe](double PipeFigures::*field) {
            return pipe ? std::optional<double>((*pipe).*field) : std::nullopt;
        };
        appendFigureField<1>(out, figureOf(&PipeFigures::circumference));
        appendFigureField<1>(out, pipe ? pipe->plate : std::nullopt);
        appendFigureField<1>(out, figureOf(&PipeFigures::mouthWidth));
        appendFigureField<1>(out, figureOf(&PipeFigures::cutup));
        appendFigureField<2>(out, figureOf(&PipeFigures::flue));
        appendFigureField<1>(out, pipe ? pipe->length : std::nullopt);
        out.append(front.view());
        if (anyAlongCompass) {
            // Along the compass: each pipe's own value.
            const std::array<double, 4> own{pipeSettings.mouth, pipeSettings.cutup, pipeSettings.intonation,
                                            pipeSettings.wall};
            for (std::size_t k = 0; k < own.size(); ++k) {
                if (compass[k]) {
                    appendSettingField(out, given(own[k]));
                } else {
                    out.append(fixed[k].view());
                }
            }
            out.append(back.view());
        } else {
            out.append(behind.view());
        }
        // The cut builds on the reckoned figures, so without them its fields stay empty. Tin is
        // withheld for wood, which is no alloy.
        appendCutFields(
            out,
            pipe ? std::optional<PipeCut>(calculator.cut(cell.figure, *pipe, pipeSettings)) : std::nullopt,
            pipeSettings, wood ? std::nullopt : tin);
        out.append("\r\n");
    }
}

}  // namespace scalelist
