#include "analysis/pipes/pipe_csv.h"

#include "analysis/pipes/calculator.h"
#include "analysis/stored/footage.h"
#include "analysis/text/csv_fields.h"
#include "analysis/text/decimal.h"
#include "entry/tone_names.h"

#include <algorithm>
#include <charconv>

namespace scalelist {
namespace {

// One row of the CSV form.
struct PipeTone {
    int toneNo = 0;
    const StoredCell* cell = nullptr;
    // Empty fields without a footage, and where the pipe has no figures.
    std::optional<double> frequency;
    std::optional<PipeFigures> pipe;
};

void writeTitlePart(TextBuffer& out, std::string_view cp437) { appendCsvUtf8Field(out, cp437); }

constexpr std::array<CsvColumn<StoredList>, 5> pipeListColumns{{
    {"Orgel", [](TextBuffer& out, const StoredList& list) { writeTitlePart(out, list.title.organ); }},
    {"Werk", [](TextBuffer& out, const StoredList& list) { writeTitlePart(out, list.title.division); }},
    {"Register", [](TextBuffer& out, const StoredList& list) { writeTitlePart(out, list.title.stop); }},
    // The foot mark keeps a spreadsheet from taking "8/9" for a date.
    {"Fußzahl",
     [](TextBuffer& out, const StoredList& list) { appendCsvFootageField(out, list.title.footage); }},
    {"Datum", [](TextBuffer& out, const StoredList& list) { writeTitlePart(out, list.title.date); }},
}};

template <int Places>
void appendDecimal(TextBuffer& out, std::optional<double> value)
{
    if (value) {
        char text[decimalRoom];
        out.append(std::string_view(text, static_cast<std::size_t>(putDecimal<Places>(text, *value) - text)));
    }
}

template <int Places, auto field>
void writePipeFigure(TextBuffer& out, const PipeTone& row)
{
    if (row.pipe) {
        appendDecimal<Places>(out, (*row.pipe).*field);
    }
}

// The tone names and the figures are letters, digits, a sign and a comma:
// never quoted.
constexpr std::array<CsvColumn<PipeTone>, 9> pipeToneColumns{{
    {"Ton", [](TextBuffer& out,
               const PipeTone& row) { out.append(toneNames[static_cast<std::size_t>(row.toneNo - 1)]); }},
    {"Frequenz (Hz)", [](TextBuffer& out, const PipeTone& row) { appendDecimal<2>(out, row.frequency); }},
    {"Durchmesser (mm)", [](TextBuffer& out, const PipeTone& row) { appendFigure(out, *row.cell); }},
    {"Umfang (mm)", writePipeFigure<1, &PipeFigures::circumference>},
    {"Plattenbreite (mm)", writePipeFigure<1, &PipeFigures::plate>},
    {"Labienbreite (mm)", writePipeFigure<1, &PipeFigures::mouthWidth>},
    {"Aufschnitt (mm)", writePipeFigure<1, &PipeFigures::cutup>},
    {"Kernspalte (mm)", writePipeFigure<2, &PipeFigures::flue>},
    {"Körperlänge (mm)", writePipeFigure<1, &PipeFigures::length>},
}};

// Behind the figures the build and the settings, the same for every row of
// a list.
constexpr std::array<std::string_view, 9> pipeBackColumns{
    "Bauart",         "Stimmton (Hz)",        "Temperatur (°C)", "Winddruck (mm WS)",
    "Labium",         "Aufschnittverhältnis", "Intonationszahl", "Wandstärke (mm)",
    "Lötzugabe (mm)",
};

// Exactly, with a decimal comma: a fraction as its value, for a spreadsheet.
std::string settingField(const SettingValue& setting)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, setting.value, std::chars_format::fixed);
    std::replace(text, result.ptr, '.', ',');
    return std::string(text, result.ptr);
}

}  // namespace

PipeCsv::PipeCsv(const PipeSettings& settings) : settings_(settings)
{
    // The mouth is as wide as a wooden pipe: its field stays empty.
    for (const SettingValue* setting :
         {&settings.pitch, &settings.temperature, &settings.wind, &settings.mouth, &settings.cutup,
          &settings.intonation, &settings.wall, &settings.seam}) {
        settingFields_ += ';';
        if (setting != &settings.mouth || !settings.wood) {
            settingFields_ += settingField(*setting);
        }
    }
}

void PipeCsv::appendHeader(TextBuffer& out)
{
    appendCsvHeader<StoredList, PipeTone>(out, pipeListColumns, pipeToneColumns, pipeBackColumns);
}

void PipeCsv::appendRows(TextBuffer& out, const StoredList& list, std::optional<double> givenFootage)
{
    const PipeKind kind = pipeKind(list.title.stop, settings_);
    titleFields_.clear();
    appendCsvGroup<StoredList>(titleFields_, pipeListColumns, list);
    const std::string behind = ";" + buildText(kind, settings_.wood) + settingFields_;
    const std::optional<double> footage = givenFootage ? givenFootage : readFootage(list.title.footage);
    // A half-stopped pipe is reckoned as a stopped one.
    const PipeCalculator calculator(settings_,
                                    kind.build == PipeBuild::open ? PipeBuild::open : PipeBuild::stopped);
    for (int tone = list.firstTone; tone <= list.lastTone(); ++tone) {
        PipeTone row{tone, list.cell(tone), std::nullopt, std::nullopt};
        if (footage) {
            row.frequency = toneFrequency(tone, *footage, settings_.pitch.value);
            row.pipe = calculator.figures(row.cell->figure, *row.frequency);
        }
        appendCsvRow<PipeTone>(out, titleFields_.view(), pipeToneColumns, row, behind);
    }
}

}  // namespace scalelist
