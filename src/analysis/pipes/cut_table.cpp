/*
 * Reckons each pipe of a stored list and prints the result as a framed table with notes. listCut
 * runs the calculator over the tones and gathers the stop's metal in the same pass; the printing
 * works from that ListCut without reckoning again. cutRowCells alone decides what each cell shows,
 * and both the text cells of cutCells and the table of CutReport::append draw on it. append also
 * passes the metal of a stop that is not wood on to the run's summary, so appendMetalSummary
 * belongs after the last list. Metal and wood differ in columns, cells and closing notes.
 */
#include "analysis/pipes/cut_table.h"

#include "analysis/pipes/pipe_table.h"
#include "entry/tone_names.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace scalelist {
namespace {

// Wood has no plate and no foot: its inner width and depth and the body
// with its allowance, the same frame as the metal's table.
constexpr std::array<CutTableColumn, 4> woodCutColumns{{
    {"Ton", "", "", 5, 0},
    {"Weite", "", "mm", 9, 1},
    {"Tiefe", "", "mm", 9, 1},
    {"Körperlänge", "mit Zugabe", "mm", 13, 1},
}};

// A figure keeps a blank before it as well as after it.
constexpr std::size_t cutGapBefore = 1;

// Checked at compile time for both tables, so a column made too narrow for "###" and its blanks
// stops the build. The narrowest, Ton with 5, just passes: 3 + 1 + 1.
constexpr bool framed(std::span<const CutTableColumn> columns)
{
    return std::all_of(columns.begin(), columns.end(), [](const CutTableColumn& column) {
        return holdsTooWideMark(column.width, cutGapBefore);
    });
}
static_assert(framed(cutTableColumns) && framed(woodCutColumns));

std::string compassOrNone(const std::optional<CompassValue>& value, std::string_view none)
{
    return value ? compassValueText(*value) + " mm" : std::string(none);
}

// Names the foot pressure only where no toe hole is set, because a given toe hole wins over it.
// Wood has no foot, so only the allowance is told.
void appendCutSettings(TextBuffer& out, const PipeSettings& settings, bool wood)
{
    std::string text = "Stimmzugabe " + compassValueText(settings.allowance) + " mm";
    if (!wood) {
        text += ", Fußlänge " + compassOrNone(settings.foot, "nicht angegeben");
        text += settings.toe ? ", Fußloch " + compassValueText(*settings.toe) + " mm"
                             : ", Fußdruck " + compassValueText(settings.footPressure) + " des Winddrucks";
        text += ", Wandstärke des Fußes " + compassOrNone(settings.footWall, "wie die des Körpers");
    }
    // 13 is the width of "  Zuschnitt: " in columns.
    appendWrapped(out, "  Zuschnitt: ", text, 13);
}

}  // namespace

// Makes one row for every tone from the first to the last, also where there is no pipe, so the
// rows stay in step with the list's tones. The cells are dereferenced unchecked: each tone in that
// range must have one.
ListCut listCut(const StoredList& list, double footage, const PipeSettings& settings,
                const PipeCalculator& calculator)
{
    ListCut cut;
    cut.wood = calculator.wood();
    // Without a tin content the pipes get no weights, and the stop's metal then stays unweighed.
    if (settings.tin) {
        cut.metal.tinPercent = settings.tin->value;
    }
    cut.metal.prices = calculator.prices();
    cut.metal.footGiven = settings.foot.has_value();
    cut.rows.reserve(list.cells.size());
    for (int tone = list.firstTone; tone <= list.lastTone(); ++tone) {
        CutRow& row = cut.rows.emplace_back();
        row.tone = tone;
        row.figure = list.cell(tone)->figure;
        row.wideFigure = list.cell(tone)->tooWide;
        row.frequency = toneFrequency(tone, footage, settings.pitch.value);
        row.settings = calculator.toneSettings(tone);
        row.pipe = calculator.figures(row.figure, row.frequency, row.settings);
        // The order matters: the cut needs the pipe's figures, and these need the tone's settings.
        // A row without a pipe keeps its default cut and is not counted in the stop's metal.
        if (row.pipe) {
            row.cut = calculator.cut(row.figure, *row.pipe, row.settings);
            if (!cut.wood) {
                addPipe(cut.metal, row.cut.weight, row.cut.foot, row.settings.wall, row.settings.footWall);
            }
        }
    }
    return cut;
}

std::span<const CutTableColumn> cutColumns(bool wood)
{
    return wood ? std::span<const CutTableColumn>(woodCutColumns)
                : std::span<const CutTableColumn>(cutTableColumns);
}

bool footImpossible(const CutRow& row) { return row.pipe && row.cut.foot.state == FootState::impossible; }

// Cell k - 1 belongs to column k, as the tone is not among them. The array has the metal table's
// size; wood fills the first three of the eight and leaves the others empty. A row without a pipe
// gives only empty cells, which are shown as "-".
std::array<CutCell, cutTableColumns.size() - 1> cutRowCells(const CutRow& row, bool wood, double depth)
{
    std::array<CutCell, cutTableColumns.size() - 1> cells{};
    if (!row.pipe) {
        return cells;
    }
    const PipeCut& cut = row.cut;
    if (wood) {
        cells[0].figure = row.figure;
        // The depth is a factor of the width: a width of 100 mm and a depth of 1.25 give 125 mm.
        cells[1].figure = row.figure * depth;
        cells[2].figure = cut.plate.length;
        return cells;
    }
    const std::optional<FootBlank>& blank = cut.foot.blank;
    // Without a blank R, r and the angle are all missing, never 0.
    const auto ofBlank = [&blank](double FootBlank::*field) {
        return blank ? std::optional<double>((*blank).*field) : std::nullopt;
    };
    cells[0].figure = cut.plate.width;
    cells[1].figure = cut.plate.length;
    // The foot's length stands in its cell even where the toe hole is open or the foot cannot be
    // made.
    if (cut.foot.state != FootState::notGiven) {
        cells[2].figure = row.settings.foot;
    }
    cells[3].figure = cut.foot.toe;
    // The word is seen only because an open foot has no toe diameter: a figure would go before it.
    if (cut.foot.state == FootState::open) {
        cells[3].word = "offen";
    }
    cells[4].figure = ofBlank(&FootBlank::outerRadius);
    cells[5].figure = ofBlank(&FootBlank::innerRadius);
    cells[6].figure = ofBlank(&FootBlank::angle);
    // One weight is enough for a figure: a body of 850 g without a foot weight shows 850. Only
    // where both are missing does the cell stay empty, so that no pipe seems to weigh 0 g.
    if (cut.weight.body || cut.weight.foot) {
        cells[7].figure = cut.weight.body.value_or(0) + cut.weight.foot.value_or(0);
    }
    return cells;
}

std::vector<std::string> cutCells(const CutRow& row, bool wood, double depth)
{
    const std::span<const CutTableColumn> columns = cutColumns(wood);
    std::vector<std::string> cells{std::string(toneName(row.tone)) + (footImpossible(row) ? " !" : "")};
    const auto after = cutRowCells(row, wood, depth);
    // Starts at 1 because the tone is already in cells; the figure goes before the word, the word
    // before "-".
    for (std::size_t k = 1; k < columns.size(); ++k) {
        const CutCell& cell = after[k - 1];
        cells.push_back(cell.figure         ? decimalComma(*cell.figure, columns[k].places)
                        : cell.word.empty() ? std::string("-")
                                            : std::string(cell.word));
    }
    return cells;
}

// rows is declared first and so initialized first; the other members are built from it.
CutReport::Frame::Frame(std::span<const CutTableColumn> columns)
    : rows(columnWidths(columns), cutGapBefore),
      head(rows.top()),
      separator(rows.separator()),
      bottom(rows.bottom())
{
    bool tooWide = false;
    for (std::string_view CutTableColumn::*part :
         {&CutTableColumn::head, &CutTableColumn::subhead, &CutTableColumn::unit}) {
        std::vector<std::string_view> texts;
        for (const CutTableColumn& column : columns) {
            texts.push_back(column.*part);
        }
        // A heading row in which no column has a text is left out of the frame.
        if (std::any_of(texts.begin(), texts.end(), [](std::string_view text) { return !text.empty(); })) {
            head += rows.headLine(texts, tooWide);
        }
    }
    head += separator;
}

CutReport::CutReport() : metal_(cutTableColumns), wood_(woodCutColumns) {}

// Writes settings, frame, notes and metal in this order. The flags and the impossible tones are
// collected while the rows are written, as the notes come under the closed frame.
void CutReport::append(TextBuffer& out, const ListCut& cut, const PipeSettings& settings,
                       MetalSummary& run) const
{
    appendCutSettings(out, settings, cut.wood);
    const Frame& frame = cut.wood ? wood_ : metal_;
    const std::span<const CutTableColumn> columns = cutColumns(cut.wood);
    out.append(frame.head);
    std::vector<int> impossible;
    bool tooWide = false;
    bool noFigure = false;
    bool wideFigure = false;
    for (const CutRow& row : cut.rows) {
        // A rule goes before the tones 13, 25, 37 and so on, one in twelve. The first row is left
        // out, since the head already ends with a rule.
        if (row.tone != cut.rows.front().tone && (row.tone - 1) % 12 == 0) {
            out.append(frame.separator);
        }
        // A cell too wide to be stored has a note of its own and does not count as a missing
        // figure.
        noFigure = noFigure || (!row.pipe && !row.wideFigure);
        wideFigure = wideFigure || row.wideFigure;
        const bool footCannotBeMade = footImpossible(row);
        if (footCannotBeMade) {
            impossible.push_back(row.tone);
        }
        // The span points into out, so nothing may be appended to out until this row's cells are
        // filled.
        const std::span<char> text = frame.rows.appendRow(out);
        frame.rows.putTone(text, toneName(row.tone), footCannotBeMade);
        const auto cells = cutRowCells(row, cut.wood, settings.depth.value);
        for (std::size_t k = 1; k < columns.size(); ++k) {
            const CutCell& cell = cells[k - 1];
            // An empty cell goes to putFigure too, which writes the "-".
            if (cell.figure || cell.word.empty()) {
                frame.rows.putFigure(text, k, cell.figure, columns[k].places, tooWide);
            } else {
                frame.rows.putText(text, k, cell.word, tooWide);
            }
        }
    }
    out.append(frame.bottom);
    appendFigureNotes(out, noFigure, wideFigure);
    if (!impossible.empty()) {
        appendWrapped(out, "  ", std::string(footImpossibleNote) + toneRuns(impossible), 4);
    }
    if (tooWide) {
        appendTooWideNote(out);
    }
    // Returns before addStop, so a wooden stop leaves the run's sums as they were.
    if (cut.wood) {
        out.append("  Holz: kein Fuß und kein Gewicht gerechnet\n");
        return;
    }
    for (const std::string& line : stopMetalLines(cut.metal)) {
        out.append("  " + line + "\n");
    }
    addStop(run, cut.metal);
}

void appendMetalSummary(TextBuffer& out, const MetalSummary& run)
{
    for (const std::string& line : summaryLines(run)) {
        out.append(line + "\n");
    }
}

}  // namespace scalelist
