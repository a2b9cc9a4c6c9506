#include "analysis/pipes/pipes.h"

#include "analysis/stored/footage.h"
#include "analysis/text/csv_fields.h"
#include "analysis/text/decimal.h"
#include "analysis/text/utf8.h"
#include "entry/tone_names.h"
#include "listing/table_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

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
    // Equal temperament: 2^(k/12) for each tone k semitones from a1.
    static const std::array<double, toneCount> fromA1 = [] {
        std::array<double, toneCount> factors{};
        for (std::size_t k = 0; k < factors.size(); ++k) {
            factors[k] = std::exp2((static_cast<double>(k) + 1 - a1Tone) / 12);
        }
        return factors;
    }();
    return pitch * fromA1[static_cast<std::size_t>(toneNo - 1)] * 8 / footage;
}

double speedOfSound(double temperature) { return 331.3 * std::sqrt(1 + temperature / 273.15); }

PipeCalculator::PipeCalculator(const PipeSettings& settings, PipeBuild build)
{
    constexpr double pi = std::numbers::pi;
    wood_ = settings.wood;
    circumference_ = wood_ ? 4 : pi;
    mouth_ = wood_ ? 1 : settings.mouth.value * pi;
    cutup_ = settings.cutup.value * mouth_;
    wall_ = settings.wall.value;
    seam_ = settings.seam.value;
    // The cross-section S, and with it S / sqrt(S_M) and sqrt(S), grow with
    // D: the corrections are Ising's formulas taken at D = 1, times D.
    const double section = wood_ ? 1 : pi / 4;
    correction_ = mouthCorrection * section / std::sqrt(mouth_ * cutup_);
    if (build == PipeBuild::open) {
        correction_ += endCorrection * std::sqrt(section);
    }
    // d = I² f² ρ H³ / (2 P) with H in m, P in Pa; here H in mm, d in mm.
    const double pressure = settings.wind.value * waterColumnPascal;
    const double intonation = settings.intonation.value;
    flue_ = intonation * intonation * airDensity / (2 * pressure) * 1e-6;
    // c / (2f) or, stopped, c / (4f), in mm.
    wave_ = speedOfSound(settings.temperature.value) * 1000 / (build == PipeBuild::open ? 2 : 4);
}

PipeCalculator::Tone PipeCalculator::tone(double frequency) const
{
    return Tone{frequency, flue_ * frequency * frequency, wave_ / frequency};
}

std::optional<PipeFigures> pipeFigures(double figure, double frequency, PipeBuild build,
                                       const PipeSettings& settings)
{
    return PipeCalculator(settings, build).figures(figure, frequency);
}

namespace {

// The table's frame is the stored table's: its glyphs, around the
// columns of the pipes.
using table_format::frameGlyphs;
constexpr std::string_view edge = frameGlyphs.outerVertical;
constexpr std::string_view rule = frameGlyphs.innerVertical;
constexpr std::array<std::size_t, 9> columnWidths{5, 10, 6, 8, 8, 8, 10, 6, 8};

std::string frameLine(std::string_view left, std::string_view line, std::string_view join,
                      std::string_view right)
{
    std::string text(left);
    for (std::size_t k = 0; k < columnWidths.size(); ++k) {
        if (k != 0) {
            text += join;
        }
        for (std::size_t i = 0; i < columnWidths[k]; ++i) {
            text += line;
        }
    }
    return text + std::string(right) + "\n";
}

// Cells as wide as their columns.
std::string textLine(const std::array<std::string_view, 9>& cells)
{
    std::string text(edge);
    for (std::size_t k = 0; k < cells.size(); ++k) {
        if (k != 0) {
            text += rule;
        }
        text += cells[k];
    }
    return text + std::string(edge) + "\n";
}

struct PipeFrame {
    std::string top = frameLine(frameGlyphs.topLeft, frameGlyphs.outerHorizontal, frameGlyphs.topJoin,
                                frameGlyphs.topRight);
    std::string roundHead = textLine({" Ton ", " Frequenz ", "    ⌀ ", " Umfang ", " Platte ", " Labium ",
                                      " Aufschn. ", " Kern ", "  Länge "});
    std::string woodHead = textLine({" Ton ", " Frequenz ", "Weite ", " Umfang ", " Platte ", " Labium ",
                                     " Aufschn. ", " Kern ", "  Länge "});
    std::string unitHead = textLine({"     ", "       Hz ", "   mm ", "     mm ", "     mm ", "     mm ",
                                     "       mm ", "   mm ", "     mm "});
    std::string separator = frameLine(frameGlyphs.leftJoin, frameGlyphs.innerHorizontal, frameGlyphs.cross,
                                      frameGlyphs.rightJoin);
    std::string bottom = frameLine(frameGlyphs.bottomLeft, frameGlyphs.outerHorizontal,
                                   frameGlyphs.bottomJoin, frameGlyphs.bottomRight);
};

// A glyph's bytes in one move of constant size.
char* putText(char* at, std::string_view text)
{
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// 79 columns of at most 4 bytes each.
constexpr std::size_t rowRoom = 4 * 80;

// A figure's text, copied in moves of constant size: it stands from
// bytes[room] on with blanks in front, so that a CSV field is the room from
// there and a table's cell the end of the blanks with the text, right-aligned.
struct PipeField {
    static constexpr std::size_t room = 20;  // more than putDecimal writes
    std::array<char, 2 * room> bytes{};
    std::size_t size = 0;  // 0: no figure

    constexpr PipeField() { bytes.fill(' '); }
    constexpr explicit PipeField(std::string_view text) : PipeField()
    {
        size = std::min(text.size(), room);  // only short constants
        std::copy_n(text.begin(), size, bytes.begin() + room);
    }
    template <int Places>
    void set(std::optional<double> value)
    {
        char* const text = bytes.data() + room;
        size = value ? static_cast<std::size_t>(putDecimal<Places>(text, *value) - text) : 0;
    }
    template <int Places>
    static PipeField of(std::optional<double> value)
    {
        PipeField field;
        field.set<Places>(value);
        return field;
    }
    void appendTo(TextBuffer& out) const
    {
        std::memcpy(out.room(room), bytes.data() + room, room);
        out.advance(out.end() + size);
    }
};

constexpr PipeField noFigureCell{"-"};
// An empty CSV field, copied like any other.
constexpr PipeField emptyField;
// A number too wide for its column, as a spreadsheet shows it.
constexpr PipeField tooWideCell{"###"};

struct RowMarks {
    bool noFigure = false;
    bool noLength = false;
    bool tooWide = false;
};

template <std::size_t N>
char* put(char* at, const char (&text)[N])
{
    std::memcpy(at, text, N - 1);
    return at + N - 1;
}

// One move of constant size: std::copy_n leaves it to a call of memmove.
template <std::size_t N>
char* put(char* at, const std::array<char, N>& bytes)
{
    std::memcpy(at, bytes.data(), N);
    return at + N;
}

// The field right-aligned in a cell of Width, one blank before the border.
template <std::size_t Width>
char* putCell(char* at, const PipeField& field, RowMarks& marks)
{
    static_assert(Width - 1 <= PipeField::room);
    const PipeField* shown = &field;
    if (field.size == 0) {
        shown = &noFigureCell;
    } else if (field.size + 1 > Width) {
        shown = &tooWideCell;
        marks.tooWide = true;
    }
    std::memcpy(at, shown->bytes.data() + PipeField::room + shown->size - (Width - 1), Width - 1);
    at[Width - 1] = ' ';
    return at + Width;
}

// A figure rounded to Places and right-aligned in a cell of Width, one
// blank before the border: written in its place, not copied there.
template <std::size_t Width, int Places>
char* putFigureCell(char* at, std::optional<double> value, RowMarks& marks)
{
    std::memset(at, ' ', Width);
    if (!value) {
        at[Width - 2] = '-';
    } else if (const RoundedDecimal<Places> figure(*value); figure.size() + 1 > Width) {
        std::memcpy(at + Width - 4, "###", 3);
        marks.tooWide = true;
    } else {
        figure.put(at + Width - 1 - figure.size());
    }
    return at + Width;
}

// A tone's name padded to four characters, with its length.
struct ToneField {
    std::array<char, 4> text{};
    std::size_t size = 0;
};

// The fields of a figure that are the same on every tone: a list has few
// different figures, a file of many lists not many more.
struct FigureFields {
    PipeField circumference;
    PipeField plate;
    PipeField mouth;
    PipeField cutup;
    // The table's cells of the four from the circumference on, each with
    // the border behind it.
    std::array<char, 8 + 8 + 8 + 10 + 4 * rule.size()> tableCells{};
    bool tooWide = false;
    bool filled = false;  // in the cache of a run

    void setTableCells()
    {
        RowMarks marks;
        char* at = tableCells.data();
        at = putText(putCell<8>(at, circumference, marks), rule);
        at = putText(putCell<8>(at, plate, marks), rule);
        at = putText(putCell<8>(at, mouth, marks), rule);
        putText(putCell<10>(at, cutup, marks), rule);
        tooWide = marks.tooWide;
    }
};

// The frequencies of a footage's tones, for the table and for the CSV, and
// the tones' terms of the pipes.
struct FrequencyFields {
    double footage = 0;
    // The row's start up to the figure: the tone and its frequency, with
    // the borders.
    std::array<std::array<char, edge.size() + 1 + 4 + rule.size() + 10 + rule.size()>, toneCount> tableStart;
    std::array<bool, toneCount> tableTooWide;
    std::array<PipeField, toneCount> csv;  // two decimals
    std::array<PipeCalculator::Tone, toneCount> open;
    std::array<PipeCalculator::Tone, toneCount> stopped;

    const std::array<PipeCalculator::Tone, toneCount>& tones(PipeBuild build) const
    {
        return build == PipeBuild::open ? open : stopped;
    }
};

// What the lists of a run have in common, each written once.
class PipeTexts {
public:
    explicit PipeTexts(const PipeSettings& run)
        : settings(run), open(run, PipeBuild::open), stopped(run, PipeBuild::stopped)
    {
        for (std::size_t k = 0; k < tones.size(); ++k) {
            const std::string_view name = toneNames[k];
            tones[k].size = std::min(name.size(), tones[k].text.size());
            tones[k].text.fill(' ');
            std::copy_n(name.begin(), tones[k].size, tones[k].text.begin());
        }
        noFigures.setTableCells();
    }

    const FrequencyFields& frequencies(double footage)
    {
        for (const FrequencyFields& known : frequencies_) {
            if (known.footage == footage) {
                return known;
            }
        }
        // More footages than an organ has are made anew each time.
        constexpr std::size_t kept = 32;
        if (frequencies_.size() == kept) {
            frequencies_.pop_back();
        }
        FrequencyFields& made = frequencies_.emplace_back();
        made.footage = footage;
        for (int tone = 1; tone <= toneCount; ++tone) {
            const auto k = static_cast<std::size_t>(tone - 1);
            const double frequency = toneFrequency(tone, footage, settings.pitch.value);
            RowMarks marks;
            char* at = putText(made.tableStart[k].data(), edge);
            *at++ = ' ';
            at = putText(put(at, tones[k].text), rule);
            putText(putCell<10>(at, PipeField::of<1>(frequency), marks), rule);
            made.tableTooWide[k] = marks.tooWide;
            made.csv[k].set<2>(frequency);
            made.open[k] = open.tone(frequency);
            made.stopped[k] = stopped.tone(frequency);
        }
        return made;
    }

    // The fields of a pipe's figure; `own` holds those of a figure off the tenths.
    const FigureFields& figureFields(double figure, const PipeFigures& pipe, FigureFields& own)
    {
        const auto fill = [&pipe](FigureFields& fields) {
            fields.circumference.set<1>(pipe.circumference);
            fields.plate.set<1>(pipe.plate);
            fields.mouth.set<1>(pipe.mouthWidth);
            fields.cutup.set<1>(pipe.cutup);
            fields.setTableCells();
        };
        const double tenths = figure * 10;
        // Below the last place, so that the rounding stays in the cache.
        if (tenths < static_cast<double>(figureCacheSize - 1)) {
            // A pipe's figure is above 0: rounded without the library call.
            const auto index = static_cast<std::int64_t>(tenths + 0.5);
            if (index >= 1 && std::fabs(tenths - static_cast<double>(index)) < 1e-6) {
                if (figureCache_.empty()) {
                    figureCache_.resize(figureCacheSize);
                }
                FigureFields& cached = figureCache_[static_cast<std::size_t>(index)];
                if (!cached.filled) {
                    fill(cached);
                    cached.filled = true;
                }
                return cached;
            }
        }
        fill(own);
        return own;
    }

    const PipeSettings settings;
    const PipeFrame frame;
    std::array<ToneField, toneCount> tones;
    // A half-stopped pipe is reckoned as a stopped one.
    const PipeCalculator open;
    const PipeCalculator stopped;
    FigureFields noFigures;

    const PipeCalculator& calculator(PipeBuild build) const
    {
        return build == PipeBuild::open ? open : stopped;
    }

private:
    // The figures of the lists are tenths of a mm, nearly all up to 1000.
    static constexpr std::size_t figureCacheSize = 10001;
    std::vector<FrequencyFields> frequencies_;
    std::vector<FigureFields> figureCache_;
};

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

// Each row is written straight into the output, its cells copies of
// constant size: with 7 numbers in each, the output is six times the input.
void appendPipeTable(TextBuffer& out, const StoredList& list, double footage, PipeBuild build,
                     PipeTexts& texts, RowMarks& marks)
{
    const PipeSettings& settings = texts.settings;
    const PipeCalculator& calculator = texts.calculator(build);
    const FrequencyFields& frequencies = texts.frequencies(footage);
    const std::array<PipeCalculator::Tone, toneCount>& tones = frequencies.tones(build);
    const PipeFrame& frame = texts.frame;
    out.append(frame.top);
    out.append(settings.wood ? frame.woodHead : frame.roundHead);
    out.append(frame.unitHead);
    out.append(frame.separator);
    FigureFields ownFields;
    for (int tone = list.firstTone; tone <= list.lastTone(); ++tone) {
        const StoredCell* cell = list.cell(tone);
        if (cell == nullptr) {
            continue;
        }
        // A rule between the octaves, as in the scale list.
        if (tone != list.firstTone && (tone - 1) % 12 == 0) {
            out.append(frame.separator);
        }
        const auto index = static_cast<std::size_t>(tone - 1);
        const std::optional<PipeFigures> pipe = calculator.figures(cell->figure, tones[index]);
        const FigureFields* figures = &texts.noFigures;
        std::optional<double> flue;
        std::optional<double> length;
        if (pipe) {
            figures = &texts.figureFields(cell->figure, *pipe, ownFields);
            flue = pipe->flue;
            length = pipe->length;
            marks.noLength = marks.noLength || !pipe->length;
        } else {
            marks.noFigure = true;
        }
        marks.tooWide = marks.tooWide || frequencies.tableTooWide[index] || figures->tooWide;
        char* at = out.room(rowRoom);
        at = put(at, frequencies.tableStart[index]);
        // The cell as it stands in the list, with a decimal comma: its
        // blanks, then the figure in one move, whose blanks behind it the
        // next cells write over.
        std::memset(at, ' ', cell->text.size());
        std::memcpy(at + cell->text.size() - cell->figureSize, cell->commaFigure.data(),
                    cell->commaFigure.size());
        at[cell->text.size()] = ' ';
        at += cell->text.size() + 1;
        at = putText(at, rule);
        at = put(at, figures->tableCells);
        at = putFigureCell<6, 2>(at, flue, marks);
        at = putText(at, rule);
        at = putFigureCell<8, 1>(at, length, marks);
        at = putText(at, edge);
        *at++ = '\n';
        out.advance(at);
    }
    out.append(frame.bottom);
}

void appendLine(TextBuffer& out, std::string_view label, std::string_view text)
{
    out.append(label);
    out.append(text);
    out.append('\n');
}

// A part of the title, code page 437, as UTF-8.
void appendTitleLine(TextBuffer& out, std::string_view label, std::string_view cp437)
{
    out.append(label);
    appendUtf8(out, cp437);
    out.append('\n');
}

}  // namespace

struct PipeReport::Texts : PipeTexts {
    explicit Texts(const PipeSettings& run) : PipeTexts(run)
    {
        header = "  Stimmton:  a1 = " + run.pitch.text + " Hz bei " + run.temperature.text + " °C\n";
        header += "  Wind:      " + run.wind.text + " mm WS, Intonationszahl " + run.intonation.text + "\n";
        if (run.wood) {
            header +=
                "  Labium:    so breit wie die Pfeife, Aufschnitt " + run.cutup.text + " der Labienbreite\n";
        } else {
            header += "  Labium:    " + run.mouth.text + " des Umfangs, Aufschnitt " + run.cutup.text +
                      " der Labienbreite\n";
            header +=
                "  Platte:    Wandstärke " + run.wall.text + " mm, Lötzugabe " + run.seam.text + " mm\n";
        }
    }

    // The lines of the settings, the same for every list of a run.
    std::string header;
};

PipeReport::PipeReport(const PipeSettings& settings) : texts_(std::make_unique<Texts>(settings)) {}

PipeReport::~PipeReport() = default;

void PipeReport::append(TextBuffer& out, const StoredList& list, std::string_view source,
                        std::optional<double> givenFootage)
{
    const PipeSettings& settings = texts_->settings;
    const TitleParts& title = list.title;
    const PipeKind kind = pipeKind(title.stop, settings);
    out.append("Pfeifenmaße aus ");
    out.append(source);
    out.append(", Zeile ");
    char number[24];
    out.append(std::string_view(number, std::to_chars(number, number + sizeof number, list.line).ptr));
    out.append('\n');
    appendTitleLine(out, "  Orgel:     ", title.organ);
    appendTitleLine(out, "  Werk:      ", title.division);
    appendTitleLine(out, "  Register:  ", title.stop);
    out.append("  Fußzahl:   ");
    appendUtf8(out, title.footage);
    if (!title.footage.empty() && title.footage.back() != '\'') {
        out.append('\'');
    }
    out.append('\n');
    appendTitleLine(out, "  Datum:     ", title.date);
    appendLine(out, "  Bauart:    ", kindText(kind, settings));
    out.append(texts_->header);
    const std::optional<double> footage = givenFootage ? givenFootage : readFootage(title.footage);
    if (!footage) {
        out.append("  Fußzahl \"");
        out.append(utf8(title.footage));
        out.append("\" nicht lesbar: keine Pfeifenmaße (Fußzahl mit --footage angeben)\n\n");
        return;
    }
    RowMarks marks;
    appendPipeTable(out, list, *footage, kind.build, *texts_, marks);
    if (givenFootage) {
        out.append("  gerechnet mit der Fußzahl von --footage\n");
    }
    if (marks.noFigure) {
        out.append("  \"-\": Mensurangabe 0 oder weniger, keine Maße\n");
    }
    if (marks.noLength) {
        out.append(
            "  Länge \"-\": die Rechnung ergibt keine Länge über 0 (Mensur und Einstellungen prüfen)\n");
    }
    if (marks.tooWide) {
        out.append("  \"###\": zu breit für die Spalte (mit --csv steht die Zahl da)\n");
    }
    out.append('\n');
}

namespace {

// The texts of one list that every row of it repeats behind its figures:
// the build and the settings.
struct PipeCsvList {
    std::string_view build;
    const std::array<std::string, 8>* settings = nullptr;  // as the columns from "Stimmton" on
};

// One row of the CSV form.
struct PipeTone {
    const ToneField* tone = nullptr;
    const StoredCell* cell = nullptr;
    // Empty fields without a footage or where the pipe has no figures.
    const PipeField* frequency = &emptyField;
    const FigureFields* figureFields = nullptr;
    // Written straight into the row: they differ from pipe to pipe.
    std::optional<double> flue;
    std::optional<double> length;
};

// Exactly, with a decimal comma: a fraction as its value, for a spreadsheet.
std::string settingField(const SettingValue& setting)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, setting.value, std::chars_format::fixed);
    std::replace(text, result.ptr, '.', ',');
    return std::string(text, result.ptr);
}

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

template <PipeField FigureFields::*field>
void writeFigureField(TextBuffer& out, const PipeTone& row)
{
    (row.figureFields->*field).appendTo(out);
}

template <const PipeField* PipeTone::*field>
void writeRowField(TextBuffer& out, const PipeTone& row)
{
    (row.*field)->appendTo(out);
}

template <int Places, std::optional<double> PipeTone::*field>
void writeRowFigure(TextBuffer& out, const PipeTone& row)
{
    if (const std::optional<double> value = row.*field) {
        out.advance(putDecimal<Places>(out.room(decimalRoom), *value));
    }
}

// The tone names and the figures are letters, digits, a sign and a comma:
// never quoted.
constexpr std::array<CsvColumn<PipeTone>, 9> pipeToneColumns{{
    {"Ton",
     [](TextBuffer& out, const PipeTone& row) {
         std::memcpy(out.room(row.tone->text.size()), row.tone->text.data(), row.tone->text.size());
         out.advance(out.end() + row.tone->size);
     }},
    {"Frequenz (Hz)", writeRowField<&PipeTone::frequency>},
    {"Durchmesser (mm)", [](TextBuffer& out, const PipeTone& row) { appendFigure(out, *row.cell); }},
    {"Umfang (mm)", writeFigureField<&FigureFields::circumference>},
    {"Plattenbreite (mm)", writeFigureField<&FigureFields::plate>},
    {"Labienbreite (mm)", writeFigureField<&FigureFields::mouth>},
    {"Aufschnitt (mm)", writeFigureField<&FigureFields::cutup>},
    {"Kernspalte (mm)", writeRowFigure<2, &PipeTone::flue>},
    {"Körperlänge (mm)", writeRowFigure<1, &PipeTone::length>},
}};

template <std::size_t Index>
void writeSetting(TextBuffer& out, const PipeCsvList& list)
{
    out.append((*list.settings)[Index]);
}

// Behind the figures: the same for every row of a list.
constexpr std::array<CsvColumn<PipeCsvList>, 9> pipeBackColumns{{
    {"Bauart", [](TextBuffer& out, const PipeCsvList& list) { out.append(list.build); }},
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

struct PipeCsv::Fields : PipeTexts {
    explicit Fields(const PipeSettings& run)
        : PipeTexts(run), settingFields{settingField(run.pitch), settingField(run.temperature),
                                        settingField(run.wind),  run.wood ? "" : settingField(run.mouth),
                                        settingField(run.cutup), settingField(run.intonation),
                                        settingField(run.wall),  settingField(run.seam)}
    {
    }

    std::array<std::string, 8> settingFields;
    CsvGroupFields front;
    CsvGroupFields back;
};

PipeCsv::PipeCsv(const PipeSettings& settings) : fields_(std::make_unique<Fields>(settings)) {}

PipeCsv::~PipeCsv() = default;

void PipeCsv::appendHeader(TextBuffer& out)
{
    appendCsvHeader<StoredList, PipeTone, PipeCsvList>(out, pipeListColumns, pipeToneColumns,
                                                       pipeBackColumns);
}

void PipeCsv::appendRows(TextBuffer& out, const StoredList& list, std::optional<double> givenFootage)
{
    Fields& fields = *fields_;
    const PipeSettings& settings = fields.settings;
    const PipeKind kind = pipeKind(list.title.stop, settings);
    const std::string build = buildText(kind, settings.wood);
    fields.front.set<StoredList>(pipeListColumns, list);
    fields.back.set<PipeCsvList>(pipeBackColumns, PipeCsvList{build, &fields.settingFields},
                                 CsvGroupFields::Place::back);
    const std::optional<double> footage = givenFootage ? givenFootage : readFootage(list.title.footage);
    const FrequencyFields* frequencies = footage ? &fields.frequencies(*footage) : nullptr;
    const PipeCalculator& calculator = fields.calculator(kind.build);
    FigureFields ownFields;
    PipeTone row;
    row.figureFields = &fields.noFigures;
    for (int tone = list.firstTone; tone <= list.lastTone(); ++tone) {
        row.cell = list.cell(tone);
        if (row.cell == nullptr) {
            continue;
        }
        const auto index = static_cast<std::size_t>(tone - 1);
        row.tone = &fields.tones[index];
        if (frequencies != nullptr) {
            row.frequency = &frequencies->csv[index];
            const std::optional<PipeFigures> pipe =
                calculator.figures(row.cell->figure, frequencies->tones(kind.build)[index]);
            row.figureFields =
                pipe ? &fields.figureFields(row.cell->figure, *pipe, ownFields) : &fields.noFigures;
            row.flue = pipe ? std::optional(pipe->flue) : std::nullopt;
            row.length = pipe ? pipe->length : std::nullopt;
        }
        appendCsvRow<pipeToneColumns>(out, fields.front, row, &fields.back);
    }
}

}  // namespace scalelist
