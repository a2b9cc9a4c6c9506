/*
 * Works out the sizes of organ pipes from the figures of a stored list and writes them as a drawn
 * text table or as CSV rows. Both forms take the same path: the stop name or a setting decides the
 * build, the footage turns a tone number into a frequency, and a PipeCalculator, made once for a
 * list, turns figure and frequency into sizes. The CSV side also keeps finished field texts from
 * list to list, so repeated figures and footages are not formatted again. Names are matched in
 * code page 437 and converted to UTF-8 only for output.
 */
#include "analysis/pipes.h"

#include "analysis/csv.h"
#include "analysis/footage.h"
#include "analysis/list_analysis.h"
#include "entry/tone_names.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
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
// Tone numbers start at 1 for C, so a1, 33 semitones higher, is 34: at a pitch of 440 Hz, tone 1
// of an 8' stop has 440 · 2^(-33/12) = 65.4 Hz.
constexpr int a1Tone = 34;                     // a1 of an 8' stop

// Case folding of code page 437: ASCII and the umlauts.
char folded(char c)
{
    // Where char is signed, 0x8E is a negative number and would match none of the cases without
    // the cast.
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
// Looked for only after the stopped stems. Keep new stems folded, as the name is folded before the
// search and a capital here would never match.
constexpr std::array<std::string_view, 3> halfStoppedStems{"rohrfl\x94te", "rohrfloete", "rohrflote"};

bool containsAny(std::string_view text, std::span<const std::string_view> stems)
{
    return std::any_of(stems.begin(), stems.end(),
                       [text](std::string_view stem) { return text.find(stem) != std::string_view::npos; });
}

}  // namespace

// Expects the name as the list holds it, in code page 437; in UTF-8 an umlaut is two other bytes
// and its stem would not be found. A name with no known stem, an empty one too, counts as open.
PipeBuild buildByName(std::string_view stopName)
{
    std::string name(stopName);
    std::transform(name.begin(), name.end(), name.begin(), folded);
    // Stems are found anywhere in the name, and the stopped ones win: "Rohrgedackt" holds
    // "gedackt" and is stopped, "Rohrflöte 8" goes on to the half-stopped stems.
    if (containsAny(name, stoppedStems)) {
        return PipeBuild::stopped;
    }
    if (containsAny(name, halfStoppedStems)) {
        return PipeBuild::halfStopped;
    }
    return PipeBuild::open;
}

// A setting overrides the name. Half-stopped can come only from the name, and the second member
// records that the name decided, which kindText needs for its wording.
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

// Needs toneNo from 1 to toneCount, as it indexes the table unchecked, and a footage other than 0,
// as it divides. Half the footage sounds an octave higher: at a pitch of 440, tone 34 gives 440 Hz
// at 8' and 880 Hz at 4'.
double toneFrequency(int toneNo, double footage, double pitch)
{
    // Equal temperament: 2^(k/12) for each tone k semitones from a1.
    static const std::array<double, toneCount> fromA1 = [] {
        std::array<double, toneCount> factors{};
        for (std::size_t k = 0; k < factors.size(); ++k) {
            // Index k stands for tone k + 1, so k = 33 is a1 with the factor 1.
            factors[k] = std::exp2((static_cast<double>(k) + 1 - a1Tone) / 12);
        }
        return factors;
    }();
    return pitch * fromA1[static_cast<std::size_t>(toneNo - 1)] * 8 / footage;
}

// In m/s for °C: 331.3 at 0 °C, about 343.2 at 20 °C. Below -273.15 the root has no real value.
double speedOfSound(double temperature) { return 331.3 * std::sqrt(1 + temperature / 273.15); }

// Works out everything that does not depend on figure or frequency as a factor for D = 1, so that
// figures() has little left to do for a tone. For wood D is the side of a square pipe:
// circumference 4 D, mouth as wide as the pipe.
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
    // A square pipe with a cut-up of 1/4 has 0.73 · 1 / √0.25 = 1.46 here; open, the next step
    // adds 0.34 · √1, and 1.80 D goes off the length.
    correction_ = mouthCorrection * section / std::sqrt(mouth_ * cutup_);
    // Half-stopped takes the same way as stopped: no correction at an open end here, and a quarter
    // of the wave below.
    if (build == PipeBuild::open) {
        correction_ += endCorrection * std::sqrt(section);
    }
    // d = I² f² ρ H³ / (2 P) with H in m, P in Pa; here H in mm, d in mm.
    const double pressure = settings.wind.value * waterColumnPascal;
    const double intonation = settings.intonation.value;
    // Still lacks f² and H³, which figures() multiplies in. H³ in mm³ is 1e-9 m³ and the result in
    // mm is 1e3 times that in m, together 1e-6. The wind pressure divides and so must be above 0.
    flue_ = intonation * intonation * airDensity / (2 * pressure) * 1e-6;
    // c / (2f) or, stopped, c / (4f), in mm.
    wave_ = speedOfSound(settings.temperature.value) * 1000 / (build == PipeBuild::open ? 2 : 4);
}

std::optional<PipeFigures> PipeCalculator::figures(double figure, double frequency) const
{
    // Written as a negation so that a NaN is turned away along with 0 and negative figures.
    if (!(figure > 0)) {
        return std::nullopt;
    }
    PipeFigures pipe;
    pipe.circumference = circumference_ * figure;
    if (!wood_) {
        // The sheet is bent round its middle line, whose diameter is the inner one plus one wall:
        // D = 50, wall 1 and seam 2 give π · 51 + 2 = 162.2 mm. Wood has no plate, so the member
        // is not assigned there.
        pipe.plate = std::numbers::pi * (figure + wall_) + seam_;
    }
    pipe.mouthWidth = mouth_ * figure;
    pipe.cutup = cutup_ * figure;
    // Uses the cut-up in mm just worked out. With I = 2 and 60 mm of wind flue_ is about 4.08e-9,
    // so 440 Hz and a cut-up of 10 mm give 0.79 mm.
    pipe.flue = flue_ * frequency * frequency * pipe.cutup * pipe.cutup * pipe.cutup;
    // At 343.2 m/s an open pipe of 440 Hz has half a wave of 390 mm; with a correction of 1.80 D
    // and D = 20, 354 mm are left. A wide figure on a high tone can use up the whole wave; then
    // length is not assigned while the other sizes still hold.
    if (const double length = wave_ / frequency - correction_ * figure; length > 0) {
        pipe.length = length;
    }
    return pipe;
}

// For a single pipe. A loop over tones should keep one PipeCalculator, as this sets up all the
// factors on each call.
std::optional<PipeFigures> pipeFigures(double figure, double frequency, PipeBuild build,
                                       const PipeSettings& settings)
{
    return PipeCalculator(settings, build).figures(figure, frequency);
}

namespace {

// The table: each column's width between its borders; numbers stand right,
// one blank before the border.
struct Column {
    std::size_t width;
    int places;
};
// The widths must agree with the lines drawn below: they add up to 69, and with ten borders a row
// is 79 columns wide. The order is tone, frequency, figure, then the six sizes.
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

// Shared by all rows of a table and only ever set, never cleared, so that the report can explain
// below the table just those signs that occur in it.
struct RowMarks {
    bool noFigure = false;
    bool noLength = false;
    bool tooWide = false;
};

// A row is written into one piece of memory and appended whole: a row of
// small appends costs several times as much.
class RowWriter {
public:
    explicit RowWriter(RowMarks& marks) : marks_(marks) {}

    // Does not check the room left in line_; the fixed widths of the cells are what keeps a row
    // inside it.
    void text(std::string_view text)
    {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    // Right-aligned, one blank before the border.
    void cell(std::string_view shown, std::size_t width)
    {
        // The blank before the border counts too: in a column of 6, "100,0" just fits and "1000,0"
        // becomes "###". The swap also keeps the subtraction below from wrapping round, as every
        // cell written here is wider than 3.
        if (shown.size() + 1 > width) {
            shown = tooWide;
            marks_.tooWide = true;
        }
        const std::size_t blanks = width - 1 - shown.size();
        std::memset(at_, ' ', blanks);
        at_ += blanks;
        text(shown);
        *at_++ = ' ';
    }
    void number(std::optional<double> value, const Column& column)
    {
        char digits[decimalRoom];
        std::string_view shown = "-";
        if (value) {
            // Only a column with 2 places gets two decimals; whatever else places says, the number
            // gets one.
            char* end = column.places == 2 ? putDecimal<2>(digits, *value) : putDecimal<1>(digits, *value);
            shown = std::string_view(digits, static_cast<std::size_t>(end - digits));
        }
        cell(shown, column.width);
    }
    void appendTo(std::string& out) const
    {
        out.append(line_.data(), static_cast<std::size_t>(at_ - line_.data()));
    }

private:
    RowMarks& marks_;
    // 79 columns of at most 3 bytes each.
    std::array<char, 3 * 80> line_{};
    // Points into this object's own line_, so a copied writer would write into the row of the one
    // it was copied from. Make a new one for each row.
    char* at_ = line_.data();
};

std::string footageText(const std::string& footage)
{
    const std::string text = utf8(footage);
    // Adds the foot mark only where the title lacks it: "8" and "8'" both give "8'", and an empty
    // footage stays empty.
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
        // Reached only when a setting decided, which pipeKind returns as open or stopped alone.
        text += kind.build == PipeBuild::open ? ", nach --open" : ", nach --stopped";
    }
    if (settings.wood) {
        text += "; Holz, quadratisch (--wood)";
    }
    return text;
}

// Appends the whole table, head to bottom border, and only sets marks. The caller must have a
// footage by now.
void appendPipeTable(std::string& out, const StoredList& list, double footage, PipeBuild build,
                     const PipeSettings& settings, RowMarks& marks)
{
    const PipeCalculator calculator(settings, build);
    out += tableTop;
    out += settings.wood ? woodHead : roundHead;
    out += unitHead;
    out += tableSeparator;
    for (int tone = list.firstTone; tone <= list.lastTone(); ++tone) {
        const StoredCell* cell = list.cell(tone);
        // A tone for which the list holds no cell gets no row at all, unlike a cell with an
        // unusable figure, which gets a row of "-".
        if (cell == nullptr) {
            continue;
        }
        // A rule between the octaves, as in the scale list.
        if (tone != list.firstTone && (tone - 1) % 12 == 0) {
            // Tones 13, 25, 37 and so on begin an octave. The first tone is left out because the
            // head already ends in a rule.
            out += tableSeparator;
        }
        const double frequency = toneFrequency(tone, footage, settings.pitch.value);
        const std::optional<PipeFigures> pipe = calculator.figures(cell->figure, frequency);
        RowWriter row(marks);
        row.text("║ ");
        std::string_view name = toneName(tone);
        row.text(name);
        // Fills the name up to four characters; the blank written with the border is the fifth of
        // the column. A name of two characters gets two blanks.
        row.text(std::string_view("    ").substr(0, columns[0].width - 1 - name.size()));
        row.text("│");
        row.number(frequency, columns[1]);
        row.text("│");
        char figure[sizeof cell->text];
        const std::string_view written = cell->figureText();
        // The figure is shown with the digits the list has, not rounded anew; only its point
        // becomes a comma.
        std::replace_copy(written.begin(), written.end(), figure, '.', ',');
        row.cell(std::string_view(figure, written.size()), columns[2].width);
        // Starts with no values, so a pipe without figures shows six "-". The order of the members
        // below must be that of columns 3 to 8.
        std::array<std::optional<double>, 6> figures{};
        if (pipe) {
            figures = {pipe->circumference, pipe->plate, pipe->mouthWidth,
                       pipe->cutup,         pipe->flue,  pipe->length};
            marks.noLength = marks.noLength || !pipe->length;
        } else {
            marks.noFigure = true;
        }
        for (std::size_t i = 0; i < figures.size(); ++i) {
            row.text("│");
            row.number(figures[i], columns[i + 3]);
        }
        row.text("║\n");
        row.appendTo(out);
    }
    out += tableBottom;
}

}  // namespace

// Writes the head, the table and then the notes that the table's signs call for, and ends with a
// blank line in either case.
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
    // Settings appear here by their text, whereas the CSV form writes the value as a decimal
    // number.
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
    // A footage given by the caller goes before the list's own, which is then not even read. With
    // neither, the head stays and a note takes the place of the table.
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

// A short field, copied in one move of constant size.
struct ShortField {
    static constexpr std::size_t room = 24;
    std::array<char, room> bytes{};
    std::size_t size = 0;

    ShortField() = default;
    explicit ShortField(std::string_view text)
        : size(std::min(text.size(), room))  // settings and builds are far shorter
    {
        std::copy_n(text.begin(), size, bytes.begin());
    }
    void appendTo(TextBuffer& out) const
    {
        // Copies all 24 bytes whatever the size, so room for all of them must be asked for first.
        // The end then moves on by size alone, and what is written next covers the rest.
        std::memcpy(out.room(room), bytes.data(), room);
        out.advance(out.end() + size);
    }
};

// The texts of one list that every row of it repeats behind its figures:
// the build and the settings.
struct PipeCsvList {
    ShortField build;
    std::array<ShortField, 8> settings;  // as the columns from "Stimmton" on
};

// The fields of a figure that are the same on every tone: a list has few
// different figures, a file of many lists not many more.
struct FigureFields {
    // Only sizes that follow from figure and settings belong here. Flue and length change with the
    // frequency and are written anew for each tone.
    ShortField circumference;
    ShortField plate;
    ShortField mouth;
    ShortField cutup;
};

// One row of the CSV form.
struct PipeTone {
    // The pointers of a row own nothing: what they point to must live until the row is written.
    const PipeCsvList* list = nullptr;
    int toneNo = 0;
    const StoredCell* cell = nullptr;
    const ShortField* frequency = nullptr;       // none without a footage
    const FigureFields* figureFields = nullptr;  // none where the pipe has no figures
    std::optional<PipeFigures> pipe;
};

template <int Places>
ShortField numberField(std::optional<double> value)
{
    char text[decimalRoom];
    // The field copies the digits before text goes out of scope. No value gives an empty field.
    return ShortField(value ? std::string_view(text, putDecimal<Places>(text, *value)) : std::string_view());
}

// Exactly, with a decimal comma: a fraction as its value, for a spreadsheet.
std::string settingField(const SettingValue& setting)
{
    char text[64];
    // Without a precision to_chars writes the fewest digits that read back as the same double:
    // 0.25 becomes "0,25" and 440 stays "440".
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
        // Writes straight into the buffer: room() makes sure of the space, and advance() takes the
        // end that putDecimal returns.
        out.advance(putDecimal<Places>(out.room(decimalRoom), *value));
    }
}

// The member is a template argument, so each instance is a plain function that can stand in the
// constexpr column table.
template <ShortField FigureFields::*field>
void writeFigureField(TextBuffer& out, const PipeTone& row)
{
    if (row.figureFields != nullptr) {
        (row.figureFields->*field).appendTo(out);
    }
}

template <std::size_t Index>
void writeSetting(TextBuffer& out, const PipeTone& row)
{
    // The index counts in the order in which the constructor of Fields fills settingFields; a
    // change there must be made in pipeToneColumns too.
    row.list->settings[Index].appendTo(out);
}

constexpr std::array<CsvColumn<PipeTone>, 18> pipeToneColumns{{
    // The tone names and the figures are letters, digits, a sign and a
    // comma: never quoted.
    {"Ton", [](TextBuffer& out, const PipeTone& row) { out.append(toneName(row.toneNo)); }},
    {"Frequenz (Hz)",
     [](TextBuffer& out, const PipeTone& row) {
         if (row.frequency != nullptr) {
             row.frequency->appendTo(out);
         }
     }},
    {"Durchmesser (mm)",
     [](TextBuffer& out, const PipeTone& row) {
         const std::string_view figure = row.cell->figureText();
         // Swapping a point for a comma keeps the length, so the size of the figure is room
         // enough.
         char* at = out.room(figure.size());
         for (const char c : figure) {
             *at++ = c == '.' ? ',' : c;
         }
         out.advance(at);
     }},
    {"Umfang (mm)", writeFigureField<&FigureFields::circumference>},
    {"Plattenbreite (mm)", writeFigureField<&FigureFields::plate>},
    {"Labienbreite (mm)", writeFigureField<&FigureFields::mouth>},
    {"Aufschnitt (mm)", writeFigureField<&FigureFields::cutup>},
    {"Kernspalte (mm)",
     [](TextBuffer& out, const PipeTone& row) {
         if (row.pipe) {
             writeNumber<2>(out, row.pipe->flue);
         }
     }},
    {"Körperlänge (mm)",
     [](TextBuffer& out, const PipeTone& row) {
         // A pipe may have its other sizes and still no length; writeNumber then leaves the field
         // empty.
         if (row.pipe) {
             writeNumber<1>(out, row.pipe->length);
         }
     }},
    {"Bauart", [](TextBuffer& out, const PipeTone& row) { row.list->build.appendTo(out); }},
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

// What is kept between lists. The settings are a copy and never change afterwards, which is why
// the stored texts never go out of date. Nothing is locked, so one PipeCsv must not be used by two
// threads at once.
struct PipeCsv::Fields {
    // The figures of the lists are tenths of a mm, nearly all below 1000.
    static constexpr std::size_t figureCacheSize = 10000;

    explicit Fields(const PipeSettings& run)
        : settings(run), settingFields{ShortField(settingField(run.pitch)),
                                       ShortField(settingField(run.temperature)),
                                       ShortField(settingField(run.wind)),
                                       ShortField(run.wood ? "" : settingField(run.mouth)),
                                       ShortField(settingField(run.cutup)),
                                       ShortField(settingField(run.intonation)),
                                       ShortField(settingField(run.wall)),
                                       ShortField(settingField(run.seam))}
    {
    }

    const std::array<ShortField, toneCount>& frequencyFields(double footage);
    const FigureFields& figureFields(double figure, const PipeFigures& pipe, FigureFields& own);

    PipeSettings settings;
    std::array<ShortField, 8> settingFields;
    // A new footage may move the entries, so a reference into this lasts only until the next one
    // is added; appendRows fetches it once for a list.
    std::vector<std::pair<double, std::array<ShortField, toneCount>>> frequencies;  // per footage
    std::vector<FigureFields> figureCache;
    // Tells which entries of figureCache are filled, as an empty field may also be a real result.
    std::vector<bool> figureCached;
};

PipeCsv::PipeCsv(const PipeSettings& settings) : fields_(std::make_unique<Fields>(settings)) {}

// Defined here because Fields must be complete where fields_ is destroyed.
PipeCsv::~PipeCsv() = default;

void PipeCsv::appendHeader(TextBuffer& out)
{
    appendCsvHeader<StoredList, PipeTone>(out, pipeListColumns, pipeToneColumns);
}

// Writes a row for each tone that has a cell. Without a footage the rows are still written, with
// the frequency and all calculated sizes empty, where the text report leaves out its table.
void PipeCsv::appendRows(TextBuffer& out, const StoredList& list, std::optional<double> givenFootage)
{
    const PipeSettings& settings = fields_->settings;
    const PipeKind kind = pipeKind(list.title.stop, settings);
    // Every row of the list points to this, so it has to outlive the loop.
    const PipeCsvList texts{ShortField(buildText(kind, settings.wood)), fields_->settingFields};
    CsvGroupFields fields;
    // The title fields are the same in all rows and are made ready once, ahead of the loop.
    fields.set<StoredList>(pipeListColumns, list);
    const std::optional<double> footage = givenFootage ? givenFootage : readFootage(list.title.footage);
    const std::array<ShortField, toneCount>* frequencies =
        footage ? &fields_->frequencyFields(*footage) : nullptr;
    const PipeCalculator calculator(settings, kind.build);
    PipeTone row{&texts, 0, nullptr, nullptr, nullptr, std::nullopt};
    // Room for a figure that the cache does not take. It is overwritten from tone to tone, which
    // is fine because each row is written before the next is worked out.
    FigureFields ownFields;
    for (int tone = list.firstTone; tone <= list.lastTone(); ++tone) {
        row.toneNo = tone;
        row.cell = list.cell(tone);
        if (row.cell == nullptr) {
            continue;
        }
        if (frequencies != nullptr) {
            // The pipe is calculated from the full frequency, not from the two decimals of the
            // stored text.
            const double frequency = toneFrequency(tone, *footage, settings.pitch.value);
            row.frequency = &(*frequencies)[static_cast<std::size_t>(tone - 1)];
            row.pipe = calculator.figures(row.cell->figure, frequency);
            row.figureFields =
                row.pipe ? &fields_->figureFields(row.cell->figure, *row.pipe, ownFields) : nullptr;
        }
        appendCsvRow<pipeToneColumns>(out, fields, row);
    }
}

const std::array<ShortField, toneCount>& PipeCsv::Fields::frequencyFields(double footage)
{
    for (const auto& [known, texts] : frequencies) {
        // Compared exactly: a footage that differs in its last bit only costs an entry of its own.
        // The pitch needs no comparing, being fixed for the object.
        if (known == footage) {
            return texts;
        }
    }
    auto& [known, texts] = frequencies.emplace_back();
    known = footage;
    for (int tone = 1; tone <= toneCount; ++tone) {
        texts[static_cast<std::size_t>(tone - 1)] =
            numberField<2>(toneFrequency(tone, footage, settings.pitch.value));
    }
    return texts;
}

// The figure alone is the key, since none of the four sizes depends on build or frequency; stops
// of different build and footage share the entries. The result refers either to the cache or to
// own, so own must live as long as it is used.
const FigureFields& PipeCsv::Fields::figureFields(double figure, const PipeFigures& pipe, FigureFields& own)
{
    const auto fill = [&pipe](FigureFields& fields) {
        fields = FigureFields{numberField<1>(pipe.circumference), numberField<1>(pipe.plate),
                              numberField<1>(pipe.mouthWidth), numberField<1>(pipe.cutup)};
    };
    // A figure off the tenths has its fields written for it alone.
    const double tenths = figure * 10;
    const double whole = std::round(tenths);
    // 48.5 gives 485 and is kept there; 48.55 gives 485.5, is half a tenth off and goes to own.
    // The tolerance takes in the rounding of a decimal fraction held as a double. Anything from
    // 999.95 up, or rounding to 0, stays out, which keeps the index in range.
    if (whole >= 1 && whole < static_cast<double>(figureCacheSize) && std::fabs(tenths - whole) < 1e-6) {
        const auto index = static_cast<std::size_t>(whole);
        // The cache gets its full size with the first figure that fits it and is never resized
        // after, so references into it stay valid.
        if (figureCache.empty()) {
            figureCache.resize(figureCacheSize);
            figureCached.resize(figureCacheSize);
        }
        if (!figureCached[index]) {
            fill(figureCache[index]);
            figureCached[index] = true;
        }
        return figureCache[index];
    }
    fill(own);
    return own;
}

}  // namespace scalelist
