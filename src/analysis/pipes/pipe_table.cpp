#include "analysis/pipes/pipe_table.h"

#include "analysis/pipes/calculator.h"
#include "analysis/stored/footage.h"
#include "analysis/text/decimal.h"
#include "analysis/text/utf8.h"
#include "entry/tone_names.h"
#include "listing/table_format.h"

#include <array>

namespace scalelist {
namespace {

using table_format::frameGlyphs;

// What a row shows of one pipe.
struct PipeRow {
    int toneNo = 0;
    const StoredCell* cell = nullptr;
    double frequency = 0;
    std::optional<PipeFigures> pipe;  // none for a figure of 0 or less
};

// A value with its decimal places, "-" where there is none; written from
// `at` on, at most decimalRoom characters.
template <int Places>
char* putValue(char* at, std::optional<double> value)
{
    if (!value) {
        *at = '-';
        return at + 1;
    }
    return putDecimal<Places>(at, *value);
}

// A figure of the pipe, "-" where the pipe has none.
template <int Places, auto field>
char* putPipeFigure(char* at, const PipeRow& row)
{
    return putValue<Places>(at, row.pipe ? std::optional<double>((*row.pipe).*field) : std::nullopt);
}

// The list's figure as it stands in its cell, with a decimal comma.
char* putListFigure(char* at, const PipeRow& row)
{
    for (const char c : row.cell->figureText()) {
        *at++ = c == '.' ? ',' : c;
    }
    return at;
}

char* putTone(char* at, const PipeRow& row)
{
    const std::string_view name = toneNames[static_cast<std::size_t>(row.toneNo - 1)];
    return std::copy(name.begin(), name.end(), at);
}

char* putFrequency(char* at, const PipeRow& row) { return putDecimal<1>(at, row.frequency); }

struct PipeColumn {
    std::string_view heading;
    std::string_view woodHeading;  // of square wooden pipes
    std::string_view unit;
    std::size_t width;  // in columns, with the blank before the border
    // Writes the cell's text from `at` on, at most decimalRoom characters.
    char* (*put)(char* at, const PipeRow& row);
};

// The first column is the tone, left-aligned; the others are right-aligned.
constexpr std::array<PipeColumn, 9> pipeColumns{{
    {"Ton", "Ton", "", 5, putTone},
    {"Frequenz", "Frequenz", "Hz", 10, putFrequency},
    {"⌀", "Weite", "mm", 6, putListFigure},
    {"Umfang", "Umfang", "mm", 8, putPipeFigure<1, &PipeFigures::circumference>},
    {"Platte", "Platte", "mm", 8, putPipeFigure<1, &PipeFigures::plate>},
    {"Labium", "Labium", "mm", 8, putPipeFigure<1, &PipeFigures::mouthWidth>},
    {"Aufschn.", "Aufschn.", "mm", 10, putPipeFigure<1, &PipeFigures::cutup>},
    {"Kern", "Kern", "mm", 6, putPipeFigure<2, &PipeFigures::flue>},
    {"Länge", "Länge", "mm", 8, putPipeFigure<1, &PipeFigures::length>},
}};

// The characters of UTF-8 text, each taking one column.
std::size_t columnsOf(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The text of so many columns right-aligned in the column with a blank
// before the border, "###" where it is too wide (the CSV has the number).
void appendCell(TextBuffer& out, std::string_view text, std::size_t columns, std::size_t width, bool& tooWide)
{
    if (columns + 1 > width) {
        text = "###";
        columns = text.size();
        tooWide = true;
    }
    out.append(width - 1 - columns, ' ');
    out.append(text);
    out.append(' ');
}

// The frame is the stored table's: its glyphs, around the pipes' columns.
std::string frameLine(std::string_view left, std::string_view line, std::string_view join,
                      std::string_view right)
{
    std::string text(left);
    for (std::size_t k = 0; k < pipeColumns.size(); ++k) {
        if (k != 0) {
            text += join;
        }
        for (std::size_t i = 0; i < pipeColumns[k].width; ++i) {
            text += line;
        }
    }
    return text + std::string(right) + "\n";
}

// A line of the head: the columns' headings or units.
std::string headLine(std::string_view PipeColumn::*part)
{
    TextBuffer line;
    line.append(frameGlyphs.outerVertical);
    bool tooWide = false;
    for (std::size_t k = 0; k < pipeColumns.size(); ++k) {
        if (k != 0) {
            line.append(frameGlyphs.innerVertical);
        }
        const std::string_view text = pipeColumns[k].*part;
        appendCell(line, text, columnsOf(text), pipeColumns[k].width, tooWide);
    }
    line.append(frameGlyphs.outerVertical);
    line.append('\n');
    return std::string(line.view());
}

// What the notes under the table explain.
struct TableMarks {
    bool noFigure = false;
    bool noLength = false;
    bool tooWide = false;
};

void appendRow(TextBuffer& out, const PipeRow& row, TableMarks& marks)
{
    char text[decimalRoom];
    out.append(frameGlyphs.outerVertical);
    out.append(' ');
    const std::string_view tone(text, static_cast<std::size_t>(pipeColumns[0].put(text, row) - text));
    out.append(tone);
    out.append(pipeColumns[0].width - 1 - tone.size(), ' ');
    for (std::size_t k = 1; k < pipeColumns.size(); ++k) {
        out.append(frameGlyphs.innerVertical);
        const std::string_view cell(text, static_cast<std::size_t>(pipeColumns[k].put(text, row) - text));
        // Digits, a sign, a comma or a dash: a column each.
        appendCell(out, cell, cell.size(), pipeColumns[k].width, marks.tooWide);
    }
    out.append(frameGlyphs.outerVertical);
    out.append('\n');
}

}  // namespace

void PipeReport::appendTable(TextBuffer& out, const StoredList& list, double footage, PipeBuild build,
                             bool& noFigure, bool& noLength, bool& tooWide) const
{
    // A half-stopped pipe is reckoned as a stopped one.
    const PipeCalculator calculator(settings_,
                                    build == PipeBuild::open ? PipeBuild::open : PipeBuild::stopped);
    out.append(top_);
    out.append(head_);
    out.append(units_);
    out.append(separator_);
    TableMarks marks;
    for (int tone = list.firstTone; tone <= list.lastTone(); ++tone) {
        // A rule between the octaves, as in the scale list.
        if (tone != list.firstTone && (tone - 1) % 12 == 0) {
            out.append(separator_);
        }
        PipeRow row{tone, list.cell(tone), toneFrequency(tone, footage, settings_.pitch.value), std::nullopt};
        row.pipe = calculator.figures(row.cell->figure, row.frequency);
        marks.noFigure = marks.noFigure || !row.pipe;
        marks.noLength = marks.noLength || (row.pipe && !row.pipe->length);
        appendRow(out, row, marks);
    }
    out.append(bottom_);
    noFigure = marks.noFigure;
    noLength = marks.noLength;
    tooWide = marks.tooWide;
}

namespace {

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

// A part of the title, code page 437, as UTF-8.
void appendTitleLine(TextBuffer& out, std::string_view label, std::string_view cp437)
{
    out.append(label);
    appendUtf8(out, cp437);
    out.append('\n');
}

}  // namespace

PipeReport::PipeReport(const PipeSettings& settings)
    : settings_(settings),
      top_(frameLine(frameGlyphs.topLeft, frameGlyphs.outerHorizontal, frameGlyphs.topJoin,
                     frameGlyphs.topRight)),
      head_(headLine(settings.wood ? &PipeColumn::woodHeading : &PipeColumn::heading)),
      units_(headLine(&PipeColumn::unit)),
      separator_(frameLine(frameGlyphs.leftJoin, frameGlyphs.innerHorizontal, frameGlyphs.cross,
                           frameGlyphs.rightJoin)),
      bottom_(frameLine(frameGlyphs.bottomLeft, frameGlyphs.outerHorizontal, frameGlyphs.bottomJoin,
                        frameGlyphs.bottomRight))
{
    const PipeSettings& run = settings_;
    settingLines_ = "  Stimmton:  a1 = " + run.pitch.text + " Hz bei " + run.temperature.text + " °C\n";
    settingLines_ +=
        "  Wind:      " + run.wind.text + " mm WS, Intonationszahl " + run.intonation.text + "\n";
    if (run.wood) {
        settingLines_ +=
            "  Labium:    so breit wie die Pfeife, Aufschnitt " + run.cutup.text + " der Labienbreite\n";
    } else {
        settingLines_ += "  Labium:    " + run.mouth.text + " des Umfangs, Aufschnitt " + run.cutup.text +
                         " der Labienbreite\n";
        settingLines_ +=
            "  Platte:    Wandstärke " + run.wall.text + " mm, Lötzugabe " + run.seam.text + " mm\n";
    }
}

void PipeReport::append(TextBuffer& out, const StoredList& list, std::string_view source,
                        std::optional<double> givenFootage) const
{
    const TitleParts& title = list.title;
    const PipeKind kind = pipeKind(title.stop, settings_);
    out.append("Pfeifenmaße aus ");
    out.append(source);
    out.append(", Zeile ");
    out.append(std::to_string(list.line));
    out.append('\n');
    appendTitleLine(out, "  Orgel:     ", title.organ);
    appendTitleLine(out, "  Werk:      ", title.division);
    appendTitleLine(out, "  Register:  ", title.stop);
    out.append("  Fußzahl:   ");
    out.append(footageWithMark(title.footage));
    out.append('\n');
    appendTitleLine(out, "  Datum:     ", title.date);
    out.append("  Bauart:    ");
    out.append(kindText(kind, settings_));
    out.append('\n');
    out.append(settingLines_);
    const std::optional<double> footage = givenFootage ? givenFootage : readFootage(title.footage);
    if (!footage) {
        out.append("  Fußzahl \"");
        out.append(utf8(title.footage));
        out.append("\" nicht lesbar: keine Pfeifenmaße (Fußzahl mit --footage angeben)\n\n");
        return;
    }
    bool noFigure = false;
    bool noLength = false;
    bool tooWide = false;
    appendTable(out, list, *footage, kind.build, noFigure, noLength, tooWide);
    if (givenFootage) {
        out.append("  gerechnet mit der Fußzahl von --footage\n");
    }
    if (noFigure) {
        out.append("  \"-\": Mensurangabe 0 oder weniger, keine Maße\n");
    }
    if (noLength) {
        out.append(
            "  Länge \"-\": die Rechnung ergibt keine Länge über 0 (Mensur und Einstellungen prüfen)\n");
    }
    if (tooWide) {
        out.append("  \"###\": zu breit für die Spalte (mit --csv steht die Zahl da)\n");
    }
    out.append('\n');
}

}  // namespace scalelist
