#include "analysis/pipes/pipe_table.h"

#include "analysis/pipes/calculator.h"
#include "analysis/stored/footage.h"
#include "analysis/text/decimal.h"
#include "analysis/text/utf8.h"
#include "entry/tone_names.h"
#include "listing/table_format.h"

#include <array>
#include <charconv>
#include <span>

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

// A value with its decimal places, "-" where there is none.
template <int Places>
std::string decimalText(std::optional<double> value)
{
    if (!value) {
        return "-";
    }
    char text[decimalRoom];
    return std::string(text, putDecimal<Places>(text, *value));
}

// A figure of the pipe, "-" where the pipe has none.
template <int Places, auto field>
std::string pipeText(const PipeRow& row)
{
    return row.pipe ? decimalText<Places>((*row.pipe).*field) : "-";
}

// The list's figure as it stands in its cell, with a decimal comma.
std::string figureText(const PipeRow& row)
{
    std::string text(row.cell->figureText());
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

struct PipeColumn {
    std::string_view heading;
    std::string_view woodHeading;  // of square wooden pipes
    std::string_view unit;
    std::size_t width;  // in columns, with the blank before the border
    std::string (*text)(const PipeRow& row);
};

// The first column is the tone, left-aligned; the others are right-aligned.
constexpr std::array<PipeColumn, 9> pipeColumns{{
    {"Ton", "Ton", "", 5,
     [](const PipeRow& row) { return std::string(toneNames[static_cast<std::size_t>(row.toneNo - 1)]); }},
    {"Frequenz", "Frequenz", "Hz", 10, [](const PipeRow& row) { return decimalText<1>(row.frequency); }},
    {"⌀", "Weite", "mm", 6, figureText},
    {"Umfang", "Umfang", "mm", 8, pipeText<1, &PipeFigures::circumference>},
    {"Platte", "Platte", "mm", 8, pipeText<1, &PipeFigures::plate>},
    {"Labium", "Labium", "mm", 8, pipeText<1, &PipeFigures::mouthWidth>},
    {"Aufschn.", "Aufschn.", "mm", 10, pipeText<1, &PipeFigures::cutup>},
    {"Kern", "Kern", "mm", 6, pipeText<2, &PipeFigures::flue>},
    {"Länge", "Länge", "mm", 8, pipeText<1, &PipeFigures::length>},
}};

// The characters of UTF-8 text, each taking one column.
std::size_t columnsOf(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The text right-aligned in the column with a blank before the border,
// "###" where it is too wide (the CSV has the number).
void appendCell(std::string& line, std::string_view text, std::size_t width, bool& tooWide)
{
    std::size_t columns = columnsOf(text);
    if (columns + 1 > width) {
        text = "###";
        columns = text.size();
        tooWide = true;
    }
    line.append(width - 1 - columns, ' ');
    line += text;
    line += ' ';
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
    std::string line(frameGlyphs.outerVertical);
    bool tooWide = false;
    for (std::size_t k = 0; k < pipeColumns.size(); ++k) {
        if (k != 0) {
            line += frameGlyphs.innerVertical;
        }
        appendCell(line, pipeColumns[k].*part, pipeColumns[k].width, tooWide);
    }
    return line + std::string(frameGlyphs.outerVertical) + "\n";
}

// What the notes under the table explain.
struct TableMarks {
    bool noFigure = false;
    bool noLength = false;
    bool tooWide = false;
};

std::string rowLine(const PipeRow& row, TableMarks& marks)
{
    std::string line(frameGlyphs.outerVertical);
    const std::string tone = pipeColumns[0].text(row);
    line += ' ';
    line += tone;
    line.append(pipeColumns[0].width - 1 - tone.size(), ' ');
    for (std::size_t k = 1; k < pipeColumns.size(); ++k) {
        line += frameGlyphs.innerVertical;
        appendCell(line, pipeColumns[k].text(row), pipeColumns[k].width, marks.tooWide);
    }
    return line + std::string(frameGlyphs.outerVertical) + "\n";
}

void appendPipeTable(TextBuffer& out, const StoredList& list, double footage, const PipeSettings& settings,
                     PipeBuild build, TableMarks& marks)
{
    // A half-stopped pipe is reckoned as a stopped one.
    const PipeCalculator calculator(settings,
                                    build == PipeBuild::open ? PipeBuild::open : PipeBuild::stopped);
    const std::string separator = frameLine(frameGlyphs.leftJoin, frameGlyphs.innerHorizontal,
                                            frameGlyphs.cross, frameGlyphs.rightJoin);
    out.append(frameLine(frameGlyphs.topLeft, frameGlyphs.outerHorizontal, frameGlyphs.topJoin,
                         frameGlyphs.topRight));
    out.append(headLine(settings.wood ? &PipeColumn::woodHeading : &PipeColumn::heading));
    out.append(headLine(&PipeColumn::unit));
    out.append(separator);
    for (int tone = list.firstTone; tone <= list.lastTone(); ++tone) {
        // A rule between the octaves, as in the scale list.
        if (tone != list.firstTone && (tone - 1) % 12 == 0) {
            out.append(separator);
        }
        PipeRow row{tone, list.cell(tone), toneFrequency(tone, footage, settings.pitch.value), std::nullopt};
        row.pipe = calculator.figures(row.cell->figure, row.frequency);
        marks.noFigure = marks.noFigure || !row.pipe;
        marks.noLength = marks.noLength || (row.pipe && !row.pipe->length);
        out.append(rowLine(row, marks));
    }
    out.append(frameLine(frameGlyphs.bottomLeft, frameGlyphs.outerHorizontal, frameGlyphs.bottomJoin,
                         frameGlyphs.bottomRight));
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

// A part of the title, code page 437, as UTF-8.
void appendTitleLine(TextBuffer& out, std::string_view label, std::string_view cp437)
{
    out.append(label);
    appendUtf8(out, cp437);
    out.append('\n');
}

}  // namespace

PipeReport::PipeReport(const PipeSettings& settings) : settings_(settings)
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
    char number[24];
    out.append(std::string_view(number, std::to_chars(number, number + sizeof number, list.line).ptr));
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
    TableMarks marks;
    appendPipeTable(out, list, *footage, settings_, kind.build, marks);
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

}  // namespace scalelist
