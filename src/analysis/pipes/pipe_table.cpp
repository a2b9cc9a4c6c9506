/*
 * Writes one stored list as a German text report: title lines, build and settings, the framed
 * table of pipe figures, the notes under it and the cut list. PipeReport::append drives it:
 * settings or the stop's name decide build and material, listCut works out the rows, and appendRow
 * puts each into the frame through the function pointers in pipeColumns. While the rows are
 * written, a TableMarks gathers what they could not show, so the notes have to follow the loop.
 * The frame and head lines are made once in the constructor and serve each list.
 */
#include "analysis/pipes/pipe_table.h"

#include "analysis/pipes/calculator.h"
#include "analysis/pipes/cut_table.h"
#include "analysis/pipes/pipe_build.h"
#include "analysis/stored/footage.h"
#include "analysis/text/decimal.h"
#include "analysis/text/utf8.h"
#include "entry/tone_names.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace scalelist {
namespace {

// Counted in terminal columns, not bytes: appendWrapped measures with utf8Columns, so "ß" or "°"
// takes one.
constexpr std::size_t lineColumns = 79;

// A figure of a pipe's row; none where its pipe has none.
using PipeFigure = std::optional<double> (*)(const CutRow&);

// The member is a template argument, so each instance is a plain function whose address can stand
// in the constexpr pipeColumns.
template <double PipeFigures::*Field>
std::optional<double> figureOf(const CutRow& row)
{
    // The double is wrapped by hand, because a bare double and std::nullopt have no common type
    // for the conditional.
    return row.pipe ? std::optional<double>((*row.pipe).*Field) : std::nullopt;
}

// For members that are optional themselves: the result is empty both for a row without a pipe and
// for a pipe without this figure.
template <std::optional<double> PipeFigures::*Field>
std::optional<double> optionalFigureOf(const CutRow& row)
{
    return row.pipe ? (*row.pipe).*Field : std::nullopt;
}

// Does not look at the pipe, so a row whose figure yields no pipe still shows its frequency.
std::optional<double> frequencyOf(const CutRow& row) { return row.frequency; }

// One entry drives the head, the units and the cells of a column, so they cannot get out of step.
struct PipeColumn {
    std::string_view heading;
    std::string_view woodHeading;  // of wooden pipes
    std::string_view unit;
    std::size_t width;  // in columns, with the blank before the border
    int places;         // of the figure
    // Null makes appendRow's loop pass the column over; such a column is filled by a call of its
    // own.
    PipeFigure figure;  // none for the tone and the stored figure
};

// The first column is the tone, left-aligned; the others are right-aligned.
// The widths fill 79 columns with the borders.
constexpr std::array<PipeColumn, 9> pipeColumns{{
    {"Ton", "Ton", "", 6, 0, nullptr},  // room for "cs3 !"
    {"Freq.", "Freq.", "Hz", 8, 1, frequencyOf},
    {"⌀", "Weite", "mm", 6, 1, nullptr},  // the stored figure as it stands
    {"Umfang", "Umfang", "mm", 7, 1, figureOf<&PipeFigures::circumference>},
    {"Platte", "Platte", "mm", 7, 1, optionalFigureOf<&PipeFigures::plate>},
    {"Lab.-Br.", "Lab.-Br.", "mm", 9, 1, figureOf<&PipeFigures::mouthWidth>},
    {"Aufschn.", "Aufschn.", "mm", 9, 1, figureOf<&PipeFigures::cutup>},
    {"Kernsp.", "Kernsp.", "mm", 8, 2, figureOf<&PipeFigures::flue>},
    {"Körperl.", "Körperl.", "mm", 9, 1, optionalFigureOf<&PipeFigures::length>},
}};
// Index of the "⌀" entry in pipeColumns; it has to follow when columns are inserted before that
// entry or reordered.
constexpr std::size_t storedFigureColumn = 2;
// A figure may fill its cell up to the border before it.
constexpr std::size_t pipeGapBefore = 0;
// Checked at compile time: a column made too narrow for the mark of a text that does not fit stops
// the build.
static_assert(std::all_of(pipeColumns.begin(), pipeColumns.end(), [](const PipeColumn& column) {
    return holdsTooWideMark(column.width, pipeGapBefore);
}));

// A line of the head: the columns' headings or units.
std::string headLine(const FramedRows& rows, std::string_view PipeColumn::*part)
{
    std::array<std::string_view, pipeColumns.size()> texts;
    for (std::size_t k = 0; k < pipeColumns.size(); ++k) {
        texts[k] = pipeColumns[k].*part;
    }
    // Required by the call but not passed on: the heads are constants, so no note depends on them.
    bool tooWide = false;
    return rows.headLine(texts, tooWide);
}

// What the notes under the table explain, and for which tones.
struct TableMarks {
    // A note each for "-", "%" and "###"; the two lists hold tones instead, as their notes name
    // them.
    bool noFigure = false;
    bool wideFigure = false;
    bool tooWide = false;
    std::vector<int> flueTooWide;
    std::vector<int> noLength;
};

}  // namespace

// Expects ascending tones. With 3, 4, 5, 9 the first run goes from 3 to 5 and gives "x bis y",
// then 9 follows after ", " as a single name. Two neighbours already make a run; no tones give an
// empty text.
std::string toneRuns(const std::vector<int>& tones)
{
    std::string text;
    for (std::size_t k = 0; k < tones.size();) {
        std::size_t end = k;
        while (end + 1 < tones.size() && tones[end + 1] == tones[end] + 1) {
            ++end;
        }
        text += text.empty() ? "" : ", ";
        text += toneName(tones[k]);
        if (end != k) {
            text += " bis ";
            text += toneName(tones[end]);
        }
        k = end + 1;
    }
    return text;
}

namespace {

// The row is the frame appended to the output, its cells filled in place.
void appendRow(TextBuffer& out, const FramedRows& rows, const CutRow& pipeRow, const StoredCell& cell,
               TableMarks& marks)
{
    const std::span<char> row = rows.appendRow(out);
    const std::optional<PipeFigures>& pipe = pipeRow.pipe;
    // The conditions for marking the tone are the ones by which append collects tones for the "!"
    // notes; change both together. A row without a pipe is not marked.
    rows.putTone(row, toneName(pipeRow.tone), pipe && (pipe->flueTooWide || !pipe->length));
    // Starts at 1, as putTone has filled column 0.
    for (std::size_t k = 1; k < pipeColumns.size(); ++k) {
        if (pipeColumns[k].figure) {
            rows.putFigure(row, k, pipeColumns[k].figure(pipeRow), pipeColumns[k].places, marks.tooWide);
        }
    }
    // The stored figure as it stands, with a decimal comma.
    char figure[decimalRoom];
    // Cut to the local array's size, so the copy below cannot run past its end.
    const std::string_view stored = cell.figureText().substr(0, sizeof figure);
    std::replace_copy(stored.begin(), stored.end(), figure, '.', ',');
    rows.putText(row, storedFigureColumn, std::string_view(figure, stored.size()), marks.tooWide);
}

// The build and why: "gedackt, Holz, aus docs/Stadtkirche.plan [Subbass]".
std::string buildLine(StopBuild build, PipeMaterial material, const PipeSettings& settings)
{
    const std::string byName = "nach dem Registernamen";
    const std::string buildReason = settings.build ? settings.buildOrigin : byName;
    const std::string materialReason = settings.material ? settings.materialOrigin : byName;
    // Asks for the metal wording whatever the material is, since "Holz" is added below with its
    // own reason.
    const std::string text = bauartText(build, PipeMaterial::metal);
    // Metal is not mentioned, and neither is where the material came from.
    if (material == PipeMaterial::metal) {
        return text + ", " + buildReason;
    }
    // One shared reason is written once; otherwise each part carries its own, as in "gedackt (aus
    // --stopped), Holz (nach dem Registernamen)".
    if (buildReason == materialReason) {
        return text + ", Holz, " + buildReason;
    }
    return text + " (" + buildReason + "), Holz (" + materialReason + ")";
}

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

// The 13 in these calls is the width of the labels in columns, so wrapped lines continue under the
// text.
void appendSettingLines(TextBuffer& out, StopBuild build, PipeMaterial material, const PipeSettings& settings)
{
    appendWrapped(out, "  Stimmton:  ",
                  "a1 = " + settings.pitch.text + " Hz bei " + settings.temperature.text + " °C", 13);
    appendWrapped(out, "  Wind:      ",
                  settings.wind.text + " mm WS, Intonationszahl " + compassValueText(settings.intonation),
                  13);
    const std::string cutup = "Aufschnitt " + compassValueText(settings.cutup) + " der Labienbreite";
    // Wood shows neither the mouth ratio nor wall and seam; the depth takes their place.
    if (material == PipeMaterial::wood) {
        appendWrapped(out, "  Labium:    ", "so breit wie die Pfeife, " + cutup, 13);
        appendWrapped(out, "  Tiefe:     ", settings.depth.text + " der inneren Weite", 13);
    } else {
        appendWrapped(out, "  Labium:    ", compassValueText(settings.mouth) + " des Umfangs, " + cutup, 13);
        appendWrapped(
            out, "  Platte:    ",
            "Wandstärke " + compassValueText(settings.wall) + " mm, Lötzugabe " + settings.seam.text + " mm",
            13);
    }
    if (build == StopBuild::halfStopped) {
        appendWrapped(out, "  Röhrchen:  ",
                      settings.chimney.text + " des Durchmessers weit, " + settings.chimneyLength.text +
                          " der Körperlänge lang",
                      13);
    }
}

}  // namespace

// Fills lines greedily, word by word. An empty text still writes the prefix as a line, so a list
// without a date keeps its "Datum" line.
void appendWrapped(TextBuffer& out, std::string_view prefix, std::string_view text, std::size_t indent)
{
    std::string line(prefix);
    std::size_t columns = utf8Columns(prefix);
    bool lineHasWord = false;
    while (!text.empty()) {
        // A section's "[...]" stays with its file's name.
        std::size_t end = text.find(' ');
        // A blank right before "[" does not end the word; the search goes on to the next blank.
        while (end != std::string_view::npos && end + 1 < text.size() && text[end + 1] == '[') {
            end = text.find(' ', end + 1);
        }
        const std::string_view word = text.substr(0, end);
        // The npos case needs its own branch: npos + 1 wraps to 0, so substr would return the
        // whole text again and the loop would not end.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t wordColumns = utf8Columns(word);
        // The 1 is the blank before the word: at column 70 a word of 8 just fits (79), one of 9
        // moves down. Without lineHasWord an overlong first word would leave a line with only the
        // prefix or indent.
        if (lineHasWord && columns + 1 + wordColumns > lineColumns) {
            line += '\n';
            out.append(line);
            line.assign(indent, ' ');
            columns = indent;
            lineHasWord = false;
        }
        if (lineHasWord) {
            line += ' ';
            ++columns;
        }
        line += word;
        columns += wordColumns;
        lineHasWord = true;
    }
    line += '\n';
    out.append(line);
}

// rows_ must stay declared before the line strings, as members are initialised in declaration
// order and each string is made from it.
PipeReport::PipeReport()
    : rows_(columnWidths(std::span<const PipeColumn>(pipeColumns)), pipeGapBefore),
      top_(rows_.top()),
      head_(headLine(rows_, &PipeColumn::heading)),
      woodHead_(headLine(rows_, &PipeColumn::woodHeading)),
      units_(headLine(rows_, &PipeColumn::unit)),
      separator_(rows_.separator()),
      bottom_(rows_.bottom())
{
}

void PipeReport::append(TextBuffer& out, const StoredList& list, std::string_view source,
                        std::optional<double> givenFootage, const PipeSettings& settings,
                        MetalSummary& metal) const
{
    const TitleParts& title = list.title;
    const std::string stop = utf8(title.stop);
    // A build from the settings wins; the stop's name is only the fallback. The material is chosen
    // likewise but independently.
    const StopBuild build = settings.build.value_or(buildByStopName(stop));
    const PipeMaterial material = settings.material.value_or(materialByStopName(stop));
    std::string head = "Pfeifenmaße aus ";
    head += source;
    head += ", Zeile " + std::to_string(list.line) + "\n";
    out.append(head);
    appendWrapped(out, "  Orgel:     ", utf8(title.organ), 13);
    appendWrapped(out, "  Werk:      ", utf8(title.division), 13);
    appendWrapped(out, "  Register:  ", stop, 13);
    appendWrapped(out, "  Fußzahl:   ", footageWithMark(title.footage), 13);
    appendWrapped(out, "  Datum:     ", utf8(title.date), 13);
    appendWrapped(out, "  Bauart:    ", buildLine(build, material, settings), 13);
    appendWrapped(out, "  Einstellungen: ", joined(settings.origins), 17);
    // A build with a note ends here, without setting lines or table, and metal stays as it was.
    if (const auto note = buildNote(build)) {
        appendWrapped(out, "  ", *note, 2);
        out.append('\n');
        return;
    }
    appendSettingLines(out, build, material, settings);
    // --footage goes before the title's footage, which is then not read for the calculation,
    // though the head still shows it.
    const std::optional<double> footage = givenFootage ? givenFootage : readFootage(title.footage);
    if (!footage) {
        appendWrapped(out, "  ",
                      "Fußzahl \"" + utf8(title.footage) +
                          "\" nicht lesbar: keine Pfeifenmaße (Fußzahl mit --footage angeben)",
                      4);
        out.append('\n');
        return;
    }
    const PipeCalculator calculator(settings, build, material);
    const ListCut cut = listCut(list, *footage, settings, calculator);
    out.append(top_);
    out.append(material == PipeMaterial::wood ? woodHead_ : head_);
    out.append(units_);
    out.append(separator_);
    TableMarks marks;
    for (const CutRow& row : cut.rows) {
        // A rule between the octaves, as in the scale list.
        if (row.tone != list.firstTone && (row.tone - 1) % 12 == 0) {
            // Tones 13, 25 and so on begin an octave. The list's first tone is left out because
            // the head already ends with this line.
            out.append(separator_);
        }
        // Relies on listCut giving rows only for tones that have a cell, since the pointer is
        // dereferenced untested.
        const StoredCell& cell = *list.cell(row.tone);
        const std::optional<PipeFigures>& pipe = row.pipe;
        marks.wideFigure = marks.wideFigure || cell.tooWide;
        // A cell too wide to be stored counts for the "%" note alone, so "-" is explained only
        // when a figure really gave no pipe.
        marks.noFigure = marks.noFigure || (!pipe && !cell.tooWide);
        if (pipe && pipe->flueTooWide) {
            marks.flueTooWide.push_back(row.tone);
        }
        if (pipe && !pipe->length) {
            marks.noLength.push_back(row.tone);
        }
        // Can still set marks.tooWide, which is read after the loop.
        appendRow(out, rows_, row, cell, marks);
    }
    out.append(bottom_);
    if (givenFootage) {
        out.append("  gerechnet mit der Fußzahl von --footage\n");
    }
    appendFigureNotes(out, marks.noFigure, marks.wideFigure);
    if (!marks.flueTooWide.empty()) {
        appendWrapped(out, "  ! ", "Kernspalte über 1/3 des Aufschnitts: " + toneRuns(marks.flueTooWide), 4);
    }
    if (!marks.noLength.empty()) {
        appendWrapped(out, "  ! ",
                      "Körperlänge \"-\": die Rechnung ergibt keine Länge über 0 (Mensur und Einstellungen "
                      "prüfen): " +
                          toneRuns(marks.noLength),
                      4);
    }
    if (marks.tooWide) {
        appendTooWideNote(out);
    }
    // Adds this list's metal to the summary the caller carries through the run.
    cut_.append(out, cut, settings, metal);
    out.append('\n');
}

// Takes plain flags, as TableMarks is local to this file while the header offers these notes to
// other tables.
void appendFigureNotes(TextBuffer& out, bool noFigure, bool wideFigure)
{
    if (noFigure) {
        out.append("  \"-\": Mensurangabe 0 oder weniger, keine Maße\n");
    }
    if (wideFigure) {
        out.append("  \"%\": Mensurangabe zu breit für die gespeicherte Zelle, keine Maße\n");
    }
}

void appendTooWideNote(TextBuffer& out)
{
    out.append("  \"###\": zu breit für die Spalte (mit --csv steht die Zahl da)\n");
}

}  // namespace scalelist
