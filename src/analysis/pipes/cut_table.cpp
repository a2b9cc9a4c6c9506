#include "analysis/pipes/cut_table.h"

#include "analysis/pipes/pipe_table.h"
#include "entry/tone_names.h"
#include "listing/table_format.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace scalelist {
namespace {

using table_format::frameGlyphs;

// Wood has no plate and no foot: its inner width and depth and the body
// with its allowance, the same frame as the metal's table.
constexpr std::array<CutTableColumn, 4> woodCutColumns{{
    {"Ton", "", "", 5, 0},
    {"Weite", "", "mm", 9, 1},
    {"Tiefe", "", "mm", 9, 1},
    {"Körperlänge", "mit Zugabe", "mm", 13, 1},
}};

std::size_t columnsOf(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

class CutFrame {
public:
    explicit CutFrame(std::span<const CutTableColumn> columns) : columns_(columns) {}

    std::string rule(std::string_view left, std::string_view line, std::string_view join,
                     std::string_view right) const
    {
        std::string text(left);
        for (std::size_t k = 0; k < columns_.size(); ++k) {
            text += k == 0 ? "" : join;
            for (std::size_t i = 0; i < columns_[k].width; ++i) {
                text += line;
            }
        }
        return text + std::string(right) + "\n";
    }

    // The tone left-aligned, the others right-aligned with a blank before
    // the border; "###" where a text is too wide.
    std::string row(const std::vector<std::string>& cells, bool& tooWide) const
    {
        std::string text(frameGlyphs.outerVertical);
        for (std::size_t k = 0; k < columns_.size(); ++k) {
            text += k == 0 ? "" : frameGlyphs.innerVertical;
            std::string_view cell = cells[k];
            std::size_t width = columnsOf(cell);
            const std::size_t room = columns_[k].width;
            // The tone needs no blank after it: "h3 !" fills its column.
            if (width + (k == 0 ? 1 : 2) > room) {
                cell = "###";
                width = 3;
                tooWide = true;
            }
            if (k == 0) {
                text += ' ';
                text += cell;
                text.append(room - 1 - width, ' ');
            } else {
                text.append(room - 1 - width, ' ');
                text += cell;
                text += ' ';
            }
        }
        text += frameGlyphs.outerVertical;
        return text + "\n";
    }

    void appendHead(TextBuffer& out) const
    {
        out.append(rule(frameGlyphs.topLeft, frameGlyphs.outerHorizontal, frameGlyphs.topJoin,
                        frameGlyphs.topRight));
        bool tooWide = false;
        for (std::string_view CutTableColumn::*part :
             {&CutTableColumn::head, &CutTableColumn::subhead, &CutTableColumn::unit}) {
            std::vector<std::string> cells;
            bool any = false;
            for (const CutTableColumn& column : columns_) {
                cells.emplace_back(column.*part);
                any = any || !(column.*part).empty();
            }
            if (any) {
                out.append(row(cells, tooWide));
            }
        }
        out.append(separator());
    }

    std::string separator() const
    {
        return rule(frameGlyphs.leftJoin, frameGlyphs.innerHorizontal, frameGlyphs.cross,
                    frameGlyphs.rightJoin);
    }

    std::string bottom() const
    {
        return rule(frameGlyphs.bottomLeft, frameGlyphs.outerHorizontal, frameGlyphs.bottomJoin,
                    frameGlyphs.bottomRight);
    }

private:
    std::span<const CutTableColumn> columns_;
};

std::string compassOrNone(const std::optional<CompassValue>& value, std::string_view none)
{
    return value ? compassValueText(*value) + " mm" : std::string(none);
}

void appendCutSettings(TextBuffer& out, const PipeSettings& settings, bool wood)
{
    std::string text = "Stimmzugabe " + compassValueText(settings.allowance) + " mm";
    if (!wood) {
        text += ", Fußlänge " + compassOrNone(settings.foot, "nicht angegeben");
        text += settings.toe ? ", Fußloch " + compassValueText(*settings.toe) + " mm"
                             : ", Fußdruck " + compassValueText(settings.footPressure) + " des Winddrucks";
        text += ", Wandstärke des Fußes " + compassOrNone(settings.footWall, "wie die des Körpers");
    }
    appendWrapped(out, "  Zuschnitt: ", text, 13);
}

}  // namespace

ListCut listCut(const StoredList& list, double footage, const PipeSettings& settings,
                const PipeCalculator& calculator)
{
    ListCut cut;
    cut.wood = calculator.wood();
    if (settings.tin) {
        cut.metal.tinPercent = settings.tin->value;
    }
    cut.metal.prices = calculator.prices();
    cut.metal.footGiven = settings.foot.has_value();
    for (int tone = list.firstTone; tone <= list.lastTone(); ++tone) {
        CutRow row;
        row.tone = tone;
        row.figure = list.cell(tone)->figure;
        row.wideFigure = list.cell(tone)->tooWide;
        row.settings = calculator.toneSettings(tone);
        row.pipe =
            calculator.figures(row.figure, toneFrequency(tone, footage, settings.pitch.value), row.settings);
        if (row.pipe) {
            row.cut = calculator.cut(row.figure, *row.pipe, row.settings);
            if (!cut.wood) {
                addPipe(cut.metal, row.cut.weight, row.cut.foot, row.settings.wall, row.settings.footWall);
            }
        }
        cut.rows.push_back(std::move(row));
    }
    return cut;
}

std::span<const CutTableColumn> cutColumns(bool wood)
{
    return wood ? std::span<const CutTableColumn>(woodCutColumns)
                : std::span<const CutTableColumn>(cutTableColumns);
}

std::vector<std::string> cutCells(const CutRow& row, bool wood, double depth)
{
    const std::span<const CutTableColumn> columns = cutColumns(wood);
    const auto figure = [&columns](std::size_t k, std::optional<double> value) {
        return value ? decimalComma(*value, columns[k].places) : std::string("-");
    };
    std::vector<std::string> cells{std::string(toneName(row.tone))};
    if (!row.pipe) {
        cells.resize(columns.size(), "-");
        return cells;
    }
    const PipeCut& cut = row.cut;
    if (wood) {
        cells.push_back(figure(1, row.figure));
        cells.push_back(figure(2, row.figure * depth));
        cells.push_back(figure(3, cut.plate.length));
        return cells;
    }
    if (cut.foot.state == FootState::impossible) {
        cells[0] += " !";
    }
    const std::optional<FootBlank>& blank = cut.foot.blank;
    const auto ofBlank = [&blank](double FootBlank::*field) {
        return blank ? std::optional<double>((*blank).*field) : std::nullopt;
    };
    cells.push_back(figure(1, cut.plate.width));
    cells.push_back(figure(2, cut.plate.length));
    cells.push_back(figure(3, cut.foot.state == FootState::notGiven ? std::nullopt : row.settings.foot));
    cells.push_back(cut.foot.state == FootState::open ? "offen" : figure(4, cut.foot.toe));
    cells.push_back(figure(5, ofBlank(&FootBlank::outerRadius)));
    cells.push_back(figure(6, ofBlank(&FootBlank::innerRadius)));
    cells.push_back(figure(7, ofBlank(&FootBlank::angle)));
    const bool weighed = cut.weight.body || cut.weight.foot;
    cells.push_back(
        figure(8, weighed ? std::optional<double>(cut.weight.body.value_or(0) + cut.weight.foot.value_or(0))
                          : std::nullopt));
    return cells;
}

void appendCutTable(TextBuffer& out, const StoredList& list, double footage, const PipeSettings& settings,
                    const PipeCalculator& calculator, MetalSummary& run)
{
    const ListCut cut = listCut(list, footage, settings, calculator);
    appendCutSettings(out, settings, cut.wood);
    const CutFrame frame(cutColumns(cut.wood));
    frame.appendHead(out);
    std::vector<int> impossible;
    bool tooWide = false;
    bool noFigure = false;
    bool wideFigure = false;
    for (const CutRow& row : cut.rows) {
        if (row.tone != list.firstTone && (row.tone - 1) % 12 == 0) {
            out.append(frame.separator());
        }
        noFigure = noFigure || (!row.pipe && !row.wideFigure);
        wideFigure = wideFigure || row.wideFigure;
        if (row.pipe && row.cut.foot.state == FootState::impossible) {
            impossible.push_back(row.tone);
        }
        out.append(frame.row(cutCells(row, cut.wood, settings.depth.value), tooWide));
    }
    out.append(frame.bottom());
    appendFigureNotes(out, noFigure, wideFigure);
    if (!impossible.empty()) {
        appendWrapped(out, "  ", std::string(footImpossibleNote) + toneRuns(impossible), 4);
    }
    if (tooWide) {
        appendTooWideNote(out);
    }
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
