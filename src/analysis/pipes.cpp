#include "analysis/pipes.h"

#include "analysis/csv.h"
#include "analysis/footage.h"
#include "analysis/list_analysis.h"
#include "entry/tone_names.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>

namespace scalelist {
namespace {

constexpr double airDensity = 1.2;             // kg/m³
constexpr double waterColumnPascal = 9.80665;  // Pa per mm of water column
constexpr double mouthCorrection = 0.73;       // Ising: times S / √S_M
constexpr double endCorrection = 0.34;         // Ising: times √S, at an open end
constexpr int a1Tone = 34;                     // a1 of an 8' stop

// Case folding of code page 437: ASCII and the umlauts.
char folded(char c)
{
    switch (static_cast<unsigned char>(c)) {
    case 0x8E:  // Ä
        return '\x84';
    case 0x99:  // Ö
        return '\x94';
    case 0x9A:  // Ü
        return '\x81';
    default:
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
}

// Stems in code page 437, folded; "ß" is 0xE1, "ö" 0x94. The spellings
// without umlauts that a keyboard without them leaves are there too.
constexpr std::array<std::string_view, 9> stoppedStems{
    "gedackt",   "gedeckt",  "bordun",       "bourdon",    "subbass",
    "subba\xE1", "quintade", "quintat\x94n", "quintatoen",
};
constexpr std::array<std::string_view, 3> halfStoppedStems{"rohrfl\x94te", "rohrfloete", "rohrflote"};

bool containsAny(std::string_view text, std::span<const std::string_view> stems)
{
    return std::any_of(stems.begin(), stems.end(),
                       [text](std::string_view stem) { return text.find(stem) != std::string_view::npos; });
}

}  // namespace

PipeBuild buildByName(std::string_view stopName)
{
    std::string name(stopName);
    std::transform(name.begin(), name.end(), name.begin(), folded);
    if (containsAny(name, stoppedStems)) {
        return PipeBuild::stopped;
    }
    if (containsAny(name, halfStoppedStems)) {
        return PipeBuild::halfStopped;
    }
    return PipeBuild::open;
}

PipeKind pipeKind(std::string_view stopName, const PipeSettings& settings)
{
    switch (settings.build) {
    case PipeBuildChoice::open:
        return PipeKind{PipeBuild::open, false};
    case PipeBuildChoice::stopped:
        return PipeKind{PipeBuild::stopped, false};
    case PipeBuildChoice::byName:
        break;
    }
    return PipeKind{buildByName(stopName), true};
}

std::string buildText(const PipeKind& kind, bool wood)
{
    std::string text = kind.build == PipeBuild::open      ? "offen"
                       : kind.build == PipeBuild::stopped ? "gedackt"
                                                          : "halbgedackt";
    return wood ? text + " Holz" : text;
}

double toneFrequency(int toneNo, double footage, double pitch)
{
    return pitch * std::exp2(static_cast<double>(toneNo - a1Tone) / 12) * 8 / footage;
}

double speedOfSound(double temperature) { return 331.3 * std::sqrt(1 + temperature / 273.15); }

std::optional<PipeFigures> pipeFigures(double figure, double frequency, PipeBuild build,
                                       const PipeSettings& settings)
{
    if (!(figure > 0)) {
        return std::nullopt;
    }
    constexpr double pi = std::numbers::pi;
    // SI inside: m, Pa, s.
    const double d = figure / 1000;
    PipeFigures pipe;
    double section = 0;
    double mouth = 0;
    if (settings.wood) {
        section = d * d;
        mouth = d;
        pipe.circumference = 4 * figure;
    } else {
        section = pi * d * d / 4;
        mouth = settings.mouth.value * pi * d;
        pipe.circumference = pi * figure;
        pipe.plate = pi * (figure + settings.wall.value) + settings.seam.value;
    }
    const double cutup = settings.cutup.value * mouth;
    const double pressure = settings.wind.value * waterColumnPascal;
    const double intonation = settings.intonation.value;
    const double flue =
        intonation * intonation * frequency * frequency * airDensity * cutup * cutup * cutup / (2 * pressure);
    const double c = speedOfSound(settings.temperature.value);
    const double mouthEnd = mouthCorrection * section / std::sqrt(mouth * cutup);
    const double length = build == PipeBuild::open
                              ? c / (2 * frequency) - mouthEnd - endCorrection * std::sqrt(section)
                              : c / (4 * frequency) - mouthEnd;
    pipe.mouthWidth = mouth * 1000;
    pipe.cutup = cutup * 1000;
    pipe.flue = flue * 1000;
    if (length > 0) {
        pipe.length = length * 1000;
    }
    return pipe;
}

namespace {

// The table: each column's width between its borders; numbers stand right,
// one blank before the border.
struct Column {
    std::size_t width;
    int places;
};
constexpr std::array<Column, 9> columns{
    {{5, 0}, {10, 1}, {6, 1}, {8, 1}, {8, 1}, {8, 1}, {10, 1}, {6, 2}, {8, 1}}};

constexpr std::string_view tableTop =
    "╔═════╤══════════╤══════╤════════╤════════╤════════╤══════════╤══════╤════════╗\n";
constexpr std::string_view roundHead =
    "║ Ton │ Frequenz │    ⌀ │ Umfang │ Platte │ Labium │ Aufschn. │ Kern │  Länge ║\n";
constexpr std::string_view woodHead =
    "║ Ton │ Frequenz │Weite │ Umfang │ Platte │ Labium │ Aufschn. │ Kern │  Länge ║\n";
constexpr std::string_view unitHead =
    "║     │       Hz │   mm │     mm │     mm │     mm │       mm │   mm │     mm ║\n";
constexpr std::string_view tableSeparator =
    "╟─────┼──────────┼──────┼────────┼────────┼────────┼──────────┼──────┼────────╢\n";
constexpr std::string_view tableBottom =
    "╚═════╧══════════╧══════╧════════╧════════╧════════╧══════════╧══════╧════════╝\n";
// A number too wide for its column, as a spreadsheet shows it.
constexpr std::string_view tooWide = "###";

struct RowMarks {
    bool noFigure = false;
    bool noLength = false;
    bool tooWide = false;
};

void appendCell(std::string& out, std::string_view text, std::size_t width, RowMarks& marks)
{
    if (text.size() + 1 > width) {
        text = tooWide;
        marks.tooWide = true;
    }
    out.append(width - 1 - text.size(), ' ');
    out += text;
    out += ' ';
}

void appendNumberCell(std::string& out, std::optional<double> value, const Column& column, RowMarks& marks)
{
    char text[32];
    std::string_view shown = "-";
    if (value) {
        char* end = column.places == 2 ? putDecimal<2>(text, *value) : putDecimal<1>(text, *value);
        shown = std::string_view(text, static_cast<std::size_t>(end - text));
    }
    appendCell(out, shown, column.width, marks);
}

std::string figureText(const StoredCell& cell)
{
    std::string text(cell.figureText());
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::string footageText(const std::string& footage)
{
    const std::string text = utf8(footage);
    return text.empty() || text.back() == '\'' ? text : text + "'";
}

std::string kindText(const PipeKind& kind, const PipeSettings& settings)
{
    std::string text = kind.build == PipeBuild::open      ? "offen"
                       : kind.build == PipeBuild::stopped ? "gedackt"
                                                          : "halbgedackt (Rohrflöte), gerechnet wie gedackt";
    if (kind.byName) {
        text += ", nach dem Registernamen";
    } else {
        text += kind.build == PipeBuild::open ? ", nach --open" : ", nach --stopped";
    }
    if (settings.wood) {
        text += "; Holz, quadratisch (--wood)";
    }
    return text;
}

void appendPipeTable(std::string& out, const StoredList& list, double footage, PipeBuild build,
                     const PipeSettings& settings, RowMarks& marks)
{
    out += tableTop;
    out += settings.wood ? woodHead : roundHead;
    out += unitHead;
    out += tableSeparator;
    for (int tone = list.firstTone; tone <= list.lastTone(); ++tone) {
        const StoredCell* cell = list.cell(tone);
        if (cell == nullptr) {
            continue;
        }
        // A rule between the octaves, as in the scale list.
        if (tone != list.firstTone && (tone - 1) % 12 == 0) {
            out += tableSeparator;
        }
        const double frequency = toneFrequency(tone, footage, settings.pitch.value);
        const std::optional<PipeFigures> pipe = pipeFigures(cell->figure, frequency, build, settings);
        out += "║ ";
        std::string name(toneName(tone));
        name.resize(columns[0].width - 1, ' ');
        out += name;
        out += "│";
        appendNumberCell(out, frequency, columns[1], marks);
        out += "│";
        appendCell(out, figureText(*cell), columns[2].width, marks);
        std::array<std::optional<double>, 6> figures{};
        if (pipe) {
            figures = {pipe->circumference, pipe->plate, pipe->mouthWidth,
                       pipe->cutup,         pipe->flue,  pipe->length};
            marks.noLength = marks.noLength || !pipe->length;
        } else {
            marks.noFigure = true;
        }
        for (std::size_t i = 0; i < figures.size(); ++i) {
            out += "│";
            appendNumberCell(out, figures[i], columns[i + 3], marks);
        }
        out += "║\n";
    }
    out += tableBottom;
}

}  // namespace

void appendPipeReport(std::string& out, const StoredList& list, std::string_view source,
                      std::optional<double> givenFootage, const PipeSettings& settings)
{
    const TitleParts& title = list.title;
    const PipeKind kind = pipeKind(title.stop, settings);
    out += "Pfeifenmaße aus " + std::string(source) + ", Zeile " + std::to_string(list.line) + "\n";
    out += "  Orgel:     " + utf8(title.organ) + "\n";
    out += "  Werk:      " + utf8(title.division) + "\n";
    out += "  Register:  " + utf8(title.stop) + "\n";
    out += "  Fußzahl:   " + footageText(title.footage) + "\n";
    out += "  Datum:     " + utf8(title.date) + "\n";
    out += "  Bauart:    " + kindText(kind, settings) + "\n";
    out += "  Stimmton:  a1 = " + settings.pitch.text + " Hz bei " + settings.temperature.text + " °C\n";
    out +=
        "  Wind:      " + settings.wind.text + " mm WS, Intonationszahl " + settings.intonation.text + "\n";
    if (settings.wood) {
        out +=
            "  Labium:    so breit wie die Pfeife, Aufschnitt " + settings.cutup.text + " der Labienbreite\n";
    } else {
        out += "  Labium:    " + settings.mouth.text + " des Umfangs, Aufschnitt " + settings.cutup.text +
               " der Labienbreite\n";
        out += "  Platte:    Wandstärke " + settings.wall.text + " mm, Lötzugabe " + settings.seam.text +
               " mm\n";
    }
    const std::optional<double> footage = givenFootage ? givenFootage : readFootage(title.footage);
    if (!footage) {
        out += "  Fußzahl \"" + utf8(title.footage) +
               "\" nicht lesbar: keine Pfeifenmaße (Fußzahl mit --footage angeben)\n\n";
        return;
    }
    RowMarks marks;
    appendPipeTable(out, list, *footage, kind.build, settings, marks);
    if (givenFootage) {
        out += "  gerechnet mit der Fußzahl von --footage\n";
    }
    if (marks.noFigure) {
        out += "  \"-\": Mensurangabe 0 oder weniger, keine Maße\n";
    }
    if (marks.noLength) {
        out += "  Länge \"-\": die Rechnung ergibt keine Länge über 0 (Mensur und Einstellungen prüfen)\n";
    }
    if (marks.tooWide) {
        out += "  \"###\": zu breit für die Spalte (mit --csv steht die Zahl da)\n";
    }
    out += '\n';
}

}  // namespace scalelist

namespace scalelist {
namespace {

// The texts of one list that every row of it repeats behind its figures:
// the build and the settings.
struct PipeCsvList {
    std::string build;
    std::array<std::string, 8> settings;  // as the columns from "Stimmton" on
};

// One row of the CSV form.
struct PipeTone {
    const PipeCsvList* list = nullptr;
    int toneNo = 0;
    const StoredCell* cell = nullptr;
    std::optional<double> frequency;  // none without a footage
    std::optional<PipeFigures> pipe;
};

// Exactly, with a decimal comma: a fraction as its value, for a spreadsheet.
std::string settingField(const SettingValue& setting)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, setting.value, std::chars_format::fixed);
    std::replace(text, result.ptr, '.', ',');
    return std::string(text, result.ptr);
}

void writeTitlePart(TextBuffer& out, std::string_view cp437) { appendCsvField(out, utf8(cp437)); }

constexpr std::array<CsvColumn<StoredList>, 5> pipeListColumns{{
    {"Orgel", [](TextBuffer& out, const StoredList& list) { writeTitlePart(out, list.title.organ); }},
    {"Werk", [](TextBuffer& out, const StoredList& list) { writeTitlePart(out, list.title.division); }},
    {"Register", [](TextBuffer& out, const StoredList& list) { writeTitlePart(out, list.title.stop); }},
    // The foot mark keeps a spreadsheet from taking "8/9" for a date.
    {"Fußzahl",
     [](TextBuffer& out, const StoredList& list) { appendCsvField(out, footageText(list.title.footage)); }},
    {"Datum", [](TextBuffer& out, const StoredList& list) { writeTitlePart(out, list.title.date); }},
}};

template <int Places>
void writeNumber(TextBuffer& out, std::optional<double> value)
{
    if (value) {
        out.advance(putDecimal<Places>(out.room(decimalRoom), *value));
    }
}

// A figure of the pipe, none where the pipe has no figures.
template <int Places, double PipeFigures::*field>
void writeFigure(TextBuffer& out, const PipeTone& row)
{
    if (row.pipe) {
        writeNumber<Places>(out, (*row.pipe).*field);
    }
}

template <int Places, std::optional<double> PipeFigures::*field>
void writeOptionalFigure(TextBuffer& out, const PipeTone& row)
{
    if (row.pipe) {
        writeNumber<Places>(out, (*row.pipe).*field);
    }
}

template <std::size_t Index>
void writeSetting(TextBuffer& out, const PipeTone& row)
{
    out.append(row.list->settings[Index]);
}

constexpr std::array<CsvColumn<PipeTone>, 18> pipeToneColumns{{
    // The tone names and the figures are letters, digits, a sign and a
    // comma: never quoted.
    {"Ton", [](TextBuffer& out, const PipeTone& row) { out.append(toneName(row.toneNo)); }},
    {"Frequenz (Hz)", [](TextBuffer& out, const PipeTone& row) { writeNumber<2>(out, row.frequency); }},
    {"Durchmesser (mm)",
     [](TextBuffer& out, const PipeTone& row) {
         const std::string_view figure = row.cell->figureText();
         char* at = out.room(figure.size());
         for (const char c : figure) {
             *at++ = c == '.' ? ',' : c;
         }
         out.advance(at);
     }},
    {"Umfang (mm)", writeFigure<1, &PipeFigures::circumference>},
    {"Plattenbreite (mm)", writeOptionalFigure<1, &PipeFigures::plate>},
    {"Labienbreite (mm)", writeFigure<1, &PipeFigures::mouthWidth>},
    {"Aufschnitt (mm)", writeFigure<1, &PipeFigures::cutup>},
    {"Kernspalte (mm)", writeFigure<2, &PipeFigures::flue>},
    {"Körperlänge (mm)", writeOptionalFigure<1, &PipeFigures::length>},
    {"Bauart", [](TextBuffer& out, const PipeTone& row) { out.append(row.list->build); }},
    {"Stimmton (Hz)", writeSetting<0>},
    {"Temperatur (°C)", writeSetting<1>},
    {"Winddruck (mm WS)", writeSetting<2>},
    // Empty for wood: the mouth is as wide as the pipe.
    {"Labium", writeSetting<3>},
    {"Aufschnittverhältnis", writeSetting<4>},
    {"Intonationszahl", writeSetting<5>},
    {"Wandstärke (mm)", writeSetting<6>},
    {"Lötzugabe (mm)", writeSetting<7>},
}};

}  // namespace

void appendPipeCsvHeader(TextBuffer& out)
{
    appendCsvHeader<StoredList, PipeTone>(out, pipeListColumns, pipeToneColumns);
}

void appendPipeCsvRows(TextBuffer& out, const StoredList& list, std::optional<double> givenFootage,
                       const PipeSettings& settings)
{
    const PipeKind kind = pipeKind(list.title.stop, settings);
    PipeCsvList texts{
        buildText(kind, settings.wood),
        {settingField(settings.pitch), settingField(settings.temperature), settingField(settings.wind),
         settings.wood ? std::string() : settingField(settings.mouth), settingField(settings.cutup),
         settingField(settings.intonation), settingField(settings.wall), settingField(settings.seam)}};
    CsvGroupFields fields;
    fields.set<StoredList>(pipeListColumns, list);
    const std::optional<double> footage = givenFootage ? givenFootage : readFootage(list.title.footage);
    PipeTone row{&texts, 0, nullptr, std::nullopt, std::nullopt};
    for (int tone = list.firstTone; tone <= list.lastTone(); ++tone) {
        row.toneNo = tone;
        row.cell = list.cell(tone);
        if (row.cell == nullptr) {
            continue;
        }
        if (footage) {
            row.frequency = toneFrequency(tone, *footage, settings.pitch.value);
            row.pipe = pipeFigures(row.cell->figure, *row.frequency, kind.build, settings);
        }
        appendCsvRow<pipeToneColumns>(out, fields, row);
    }
}

}  // namespace scalelist
