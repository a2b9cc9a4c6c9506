/*
 * Sets a Document in pages and draws them with cairo and Pango, in two passes. layOut() first
 * measures the blocks, then moves a Flow cursor down the pages and records in the Layout which
 * block, or which run of its lines or rows, stands where. Drawing reads that Layout back: a
 * Painter finds each placement's block and metrics by index and shows the part it covers. Both
 * passes need the same unchanged document, fonts and widths, or lines would break elsewhere than
 * measured. Headings are collected along the way and become PDF bookmarks once the pages are
 * drawn.
 */
#include "book/layout.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace scalelist::book {
namespace {

constexpr Font bodyFont{10, false};
constexpr Font normalCellFont{9, false};
constexpr Font normalColumnHeadingFont{9, true};
constexpr Font compactCellFont{8, false};
constexpr Font compactColumnHeadingFont{8, true};
constexpr Font marginFont{8.5, false};
// The gaps are added below a block that has been placed. They move the cursor only, so a gap at
// the foot of a page is lost when the next page starts.
constexpr double paragraphGap = 6;
constexpr double blockGap = 12;
constexpr double headingGap = 4;
// Between running text and a table or figure under it.
constexpr double tableGap = 4;
constexpr double normalCellPadding = 6;
constexpr double compactCellPadding = 3;
// Stands above and below the text of a cell, so a row is 3 points higher than its highest text.
constexpr double cellTop = 1.5;
// The strip at the top and at the foot of a table's heading; the rule is drawn through its middle,
// 1 point in.
constexpr double ruleGap = 2;
// A column squeezed to make room for the others keeps at least this.
constexpr double narrowestColumn = 24;
// Within a point of the body's foot is on the page (rounding of sums).
constexpr double slack = 0.01;

// Millimetres turned into points: 14 mm / 25.4 * 72 is about 39.7 points from the top edge. The
// footer is reckoned from the bottom edge in the same way.
constexpr double headerTop = 14 / 25.4 * 72;
constexpr double headerRule = 19 / 25.4 * 72;
constexpr double footerTop = pageHeight - 13 / 25.4 * 72;

// Level 0 or below looks like level 1, and level 3 and deeper share one size. Measuring and
// drawing both ask here, so that a heading takes the height reserved for it.
Font headingFont(int level)
{
    if (level <= 1) {
        return {15, true};
    }
    return level == 2 ? Font{12, true} : Font{10.5, true};
}

// Room above a heading; layOut() leaves it out at the top of a page.
double headingSpace(int level) { return level <= 1 ? 16 : 10; }

// The look of a table's cells: a compact table is smaller and closer.
struct CellStyle {
    Font cellFont;
    Font columnHeadingFont;
    double cellPadding;
};

// Used by measureTable() and by the Painter alike: a font or padding chosen in only one of them
// would push the text out of its measured column.
CellStyle cellStyle(const Table& table)
{
    return table.compact ? CellStyle{compactCellFont, compactColumnHeadingFont, compactCellPadding}
                         : CellStyle{normalCellFont, normalColumnHeadingFont, normalCellPadding};
}

// A row may be shorter than the table has columns; its missing cells read as empty text. The row
// number must be valid. The view points into the table and lasts no longer than its string.
std::string_view cell(const Table& table, std::size_t row, std::size_t column)
{
    const auto& cells = table.rows[row];
    return column < cells.size() ? std::string_view(cells[column]) : std::string_view();
}

BlockMetrics measureHeading(const Heading& heading, Typesetter& typesetter)
{
    BlockMetrics metrics;
    metrics.height = typesetter.measure(heading.text, headingFont(heading.level), textWidth).height;
    return metrics;
}

// Keeps the top and the height of each line in points (Pango counts in units of 1/PANGO_SCALE), so
// that the paragraph can be split between any two lines. A Pango layout has at least one line, so
// even an empty paragraph gets one entry.
BlockMetrics measureParagraph(const Paragraph& paragraph, Typesetter& typesetter)
{
    BlockMetrics metrics;
    const LayoutPointer layout = typesetter.layout(paragraph.text, bodyFont, textWidth);
    PangoLayoutIter* line = pango_layout_get_iter(layout.get());
    do {
        PangoRectangle logical{};
        pango_layout_iter_get_line_extents(line, nullptr, &logical);
        metrics.offsets.push_back(static_cast<double>(logical.y) / PANGO_SCALE);
        metrics.heights.push_back(static_cast<double>(logical.height) / PANGO_SCALE);
    } while (pango_layout_iter_next_line(line));
    pango_layout_iter_free(line);
    return metrics;
}

// Every cell is measured once at its natural width, and once more only in a
// column squeezed to fit the text width: the cost grows with the cells.
BlockMetrics measureTable(const Table& table, Typesetter& typesetter)
{
    // The names are bound by position and must follow the order of the members in CellStyle.
    const auto [cellFont, columnHeadingFont, cellPadding] = cellStyle(table);
    BlockMetrics metrics;
    const std::size_t count = table.columns.size();
    if (count == 0) {
        return metrics;
    }
    // Text widths without the padding. A comma column is measured in two parts, before the comma
    // and from the comma on, because its widest parts may come from different cells.
    std::vector<double> inner(count, 0);
    std::vector<double> beforeComma(count, 0);
    std::vector<double> fromComma(count, 0);
    metrics.heights.assign(table.rows.size(), 0);
    for (std::size_t c = 0; c < count; ++c) {
        const Column& column = table.columns[c];
        // One column with a unit is enough to give the whole heading a second line.
        metrics.units = metrics.units || !column.unit.empty();
        inner[c] = std::max(typesetter.measure(column.heading, columnHeadingFont).width,
                            typesetter.measure(column.unit, cellFont).width);
    }
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        for (std::size_t c = 0; c < count; ++c) {
            const Extent extent = typesetter.measure(cell(table, r, c), cellFont);
            if (table.columns[c].align == Align::decimalComma) {
                beforeComma[c] = std::max(beforeComma[c], extent.comma);
                fromComma[c] = std::max(fromComma[c], extent.width - extent.comma);
            } else {
                inner[c] = std::max(inner[c], extent.width);
            }
            metrics.heights[r] = std::max(metrics.heights[r], extent.height);
        }
    }
    for (std::size_t c = 0; c < count; ++c) {
        // Cells of 20 + 5 and 10 + 15 points are both 25 wide, but with their commas in line the
        // column needs 20 + 15 = 35. The heading may still be the wider one. For the other columns
        // both parts are 0 and the width stays.
        inner[c] = std::max(inner[c], beforeComma[c] + fromComma[c]);
    }
    // Too wide: the left-aligned columns (text) give up room and break
    // their lines; figures never do. A text column narrower than its share
    // keeps its width, the others share the rest alike.
    std::vector<bool> squeezed(count, false);
    const double wide =
        std::accumulate(inner.begin(), inner.end(), 0.0) + 2 * cellPadding * static_cast<double>(count);
    if (wide > textWidth) {
        std::vector<std::size_t> open;
        // Starts negative, by as much as the table is too wide. With the widths of the
        // left-aligned columns added back, it is what the padding and the other columns leave for
        // them.
        double room = textWidth - wide;
        for (std::size_t c = 0; c < count; ++c) {
            if (table.columns[c].align == Align::left) {
                open.push_back(c);
                room += inner[c];
            }
        }
        // Each column that keeps its width raises the share of the rest, so the round is repeated
        // until none is kept. With room 300 and widths 50, 110 and 300, the share is 100 and 50
        // stays; then 250 / 2 = 125 and 110 stays; then the last column gets 140.
        for (bool kept = true; kept && !open.empty();) {
            kept = false;
            const double share = room / static_cast<double>(open.size());
            for (auto c = open.begin(); c != open.end();) {
                if (inner[*c] <= share) {
                    room -= inner[*c];
                    c = open.erase(c);
                    kept = true;
                } else {
                    ++c;
                }
            }
        }
        for (const std::size_t c : open) {
            // When the other columns leave little or no room, the share may be small or even
            // negative; the minimum wins then, and the table comes out wider than the text width.
            inner[c] = std::max(narrowestColumn, room / static_cast<double>(open.size()));
            squeezed[c] = true;
        }
        if (!open.empty()) {
            for (std::size_t r = 0; r < table.rows.size(); ++r) {
                // The height found before was that of unbroken text. The row's height is the
                // maximum over its cells, so it starts again from 0, with a line width given only
                // to the squeezed columns.
                metrics.heights[r] = 0;
                for (std::size_t c = 0; c < count; ++c) {
                    const double wrap = squeezed[c] ? inner[c] : -1;
                    metrics.heights[r] = std::max(
                        metrics.heights[r], typesetter.measure(cell(table, r, c), cellFont, wrap).height);
                }
            }
        }
    }
    // Left edges counted from the table's own left side, one more than there are columns: the last
    // entry is the table's full width, and the difference of two neighbours is a column with its
    // padding.
    metrics.columns.push_back(0);
    for (std::size_t c = 0; c < count; ++c) {
        metrics.columns.push_back(metrics.columns.back() + inner[c] + 2 * cellPadding);
        // The figures stand right in their column, their commas in a line.
        metrics.commas.push_back(cellPadding + inner[c] - fromComma[c]);
    }
    double headingRow = 0;
    double unitRow = 0;
    for (std::size_t c = 0; c < count; ++c) {
        // Headings are measured at the final widths, since a heading in a squeezed column may now
        // take several lines.
        headingRow = std::max(
            headingRow, typesetter.measure(table.columns[c].heading, columnHeadingFont, inner[c]).height);
        unitRow = std::max(unitRow, typesetter.measure(table.columns[c].unit, cellFont, inner[c]).height);
    }
    metrics.headingRow = headingRow;
    // For a table this is the height of the heading alone, which each page of the table repeats;
    // the rows are in heights. A heading text of 12 points without units gives 2 + 1.5 + 12 + 1.5
    // + 2 = 19.
    metrics.height = ruleGap + cellTop + headingRow + (metrics.units ? unitRow : 0) + cellTop + ruleGap;
    double offset = 0;
    for (double& height : metrics.heights) {
        // From here on a row's height includes its space above and below: three texts of 12 points
        // become rows of 15 with offsets 0, 15 and 30.
        height += 2 * cellTop;
        metrics.offsets.push_back(offset);
        offset += height;
    }
    return metrics;
}

BlockMetrics measure(const Block& block, Typesetter& typesetter)
{
    if (const auto* heading = std::get_if<Heading>(&block)) {
        return measureHeading(*heading, typesetter);
    }
    if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
        return measureParagraph(*paragraph, typesetter);
    }
    if (const auto* table = std::get_if<Table>(&block)) {
        return measureTable(*table, typesetter);
    }
    // A page break has nothing to measure but still gets its entry, so that the metrics keep the
    // same indices as the blocks.
    BlockMetrics metrics;
    if (const auto* figure = std::get_if<Figure>(&block)) {
        // Clamped to the body of a page, so that a figure fits at least on an empty one. A
        // negative, infinite or NaN height becomes 0, as std::clamp would let NaN through.
        metrics.height =
            std::isfinite(figure->height) ? std::clamp(figure->height, 0.0, bodyBottom - bodyTop) : 0;
    }
    return metrics;
}

// The height the block needs on the page it starts on, so that a heading is
// never left alone at the foot of a page.
double firstPiece(const Block& block, const BlockMetrics& metrics)
{
    if (std::holds_alternative<Paragraph>(block)) {
        return metrics.heights.empty() ? 0 : metrics.heights.front();
    }
    if (std::holds_alternative<Table>(block)) {
        // A table needs its heading and first row together; its other rows may follow on later
        // pages. A figure or a second heading counts with its full height below.
        return tableGap + metrics.height + (metrics.heights.empty() ? 0 : metrics.heights.front());
    }
    return metrics.height;
}

// The cursor that fills the pages from top to bottom. It starts with one page, so even an empty
// document has a page, and y_ is where the next block goes on the last page. It writes into the
// caller's Layout, which must outlive it.
class Flow {
public:
    explicit Flow(Layout& layout) : layout_(layout) { layout_.pages.emplace_back(); }

    bool pageEmpty() const { return layout_.pages.back().placements.empty(); }
    bool fits(double height) const { return y_ + height <= bodyBottom + slack; }
    void newPage()
    {
        layout_.pages.emplace_back();
        y_ = bodyTop;
    }
    // A new page unless the block fits here or the page is empty anyway.
    void room(double height)
    {
        // An empty page is kept even when the block is too high for it: another new page would
        // offer no more room and would only leave a blank one behind.
        if (!pageEmpty() && !fits(height)) {
            newPage();
        }
    }
    // Does not check for room; callers do that with room() or fill() first. For a paragraph or
    // table, first and last are a half-open range of lines or rows.
    Placement& place(std::size_t block, double height, std::size_t first = 0, std::size_t last = 0)
    {
        Placement& placement =
            layout_.pages.back().placements.emplace_back(Placement{block, y_, height, first, last});
        y_ += height;
        return placement;
    }
    void skip(double gap) { y_ += gap; }
    std::size_t pageNumber() const { return layout_.pages.size(); }
    double y() const { return y_; }

private:
    Layout& layout_;
    double y_ = bodyTop;
};

// Lines or rows from `first` on, as many as the page has room for, at least
// one on an empty page; the number of the one after the last placed.
std::size_t fill(Flow& flow, const BlockMetrics& metrics, std::size_t first, double heading)
{
    std::size_t last = first;
    double height = heading;
    // With 60 points left, a heading of 20 and rows of 14, the sums are 34, 48 and 62, so two rows
    // go in. The first piece is taken even if it is too high; without that the caller's loop would
    // not advance.
    while (last < metrics.heights.size() && (flow.fits(height + metrics.heights[last]) || last == first)) {
        height += metrics.heights[last];
        ++last;
    }
    return last;
}

// Splits a paragraph or table over as many pages as it needs, with one placement on each. Five
// rows of which three fit give the ranges 0 to 3 and 3 to 5. The heading height is 0 for a
// paragraph and is counted again on each page for a table.
void placePieces(Flow& flow, std::size_t index, const BlockMetrics& metrics, double heading)
{
    std::size_t first = 0;
    // The body runs once even without pieces, so that a table with no rows still shows its
    // heading.
    do {
        const double need = heading + (metrics.heights.empty() ? 0 : metrics.heights[first]);
        // Matters for the first piece only: later rounds begin on the fresh page made at the end
        // of the loop.
        flow.room(need);
        const std::size_t last = fill(flow, metrics, first, heading);
        double height = heading;
        for (std::size_t i = first; i < last; ++i) {
            height += metrics.heights[i];
        }
        flow.place(index, height, first, last);
        first = last;
        if (first < metrics.heights.size()) {
            flow.newPage();
        }
    } while (first < metrics.heights.size());
}

}  // namespace

std::string pageFooter(std::size_t number, std::size_t count)
{
    return "Seite " + std::to_string(number) + " von " + std::to_string(count);
}

Layout layOut(const Document& document, Typesetter& typesetter)
{
    Layout layout;
    layout.metrics.reserve(document.blocks.size());
    // All blocks are measured before the first is placed, because a heading looks ahead at the
    // metrics of the block after it.
    for (const Block& block : document.blocks) {
        layout.metrics.push_back(measure(block, typesetter));
    }
    Flow flow(layout);
    // A page break starts the next page only when something comes to it.
    bool pageBreak = false;
    for (std::size_t i = 0; i < document.blocks.size(); ++i) {
        const Block& block = document.blocks[i];
        const BlockMetrics& metrics = layout.metrics[i];
        if (std::holds_alternative<PageBreak>(block)) {
            // Breaks at the very start are dropped and several in a row count as one. A break at
            // the end stays pending and adds no blank page.
            pageBreak = pageBreak || !flow.pageEmpty();
            continue;
        }
        if (pageBreak) {
            flow.newPage();
            pageBreak = false;
        }
        if (const auto* heading = std::get_if<Heading>(&block)) {
            const double next = i + 1 < document.blocks.size()
                                    ? firstPiece(document.blocks[i + 1], layout.metrics[i + 1])
                                    : 0;
            const double space = flow.pageEmpty() ? 0 : headingSpace(heading->level);
            // Asks for the heading, its gaps and the first piece of the next block in one sum, so
            // that they move to the next page together. If that happens, the page is empty again
            // and the space above is not skipped.
            flow.room(space + metrics.height + headingGap + next);
            if (!flow.pageEmpty()) {
                flow.skip(space);
            }
            // Must come before place(), which moves the cursor past the heading; the bookmark is
            // to lead to its top. The page number counts from 1 within this layout.
            layout.headings.push_back({i, flow.pageNumber(), flow.y()});
            flow.place(i, metrics.height);
            flow.skip(headingGap);
        } else if (std::holds_alternative<Paragraph>(block)) {
            placePieces(flow, i, metrics, 0);
            flow.skip(paragraphGap);
        } else if (const auto* table = std::get_if<Table>(&block)) {
            if (!table->columns.empty()) {
                if (!flow.pageEmpty()) {
                    // If the first row then does not fit, the new page resets the cursor and this
                    // gap goes with the old page. firstPiece() counts the same gap for a heading
                    // above the table.
                    flow.skip(tableGap);
                }
                placePieces(flow, i, metrics, metrics.height);
                flow.skip(blockGap);
            }
        } else if (std::holds_alternative<Figure>(block)) {
            flow.room(metrics.height);
            flow.place(i, metrics.height);
            flow.skip(blockGap);
        }
    }
    return layout;
}

namespace {

void setGrey(cairo_t* cr, double grey) { cairo_set_source_rgb(cr, grey, grey, grey); }

// Leaves the line width and the colour changed, so whoever draws text after a rule has to set the
// grey again.
void rule(cairo_t* cr, double x1, double x2, double y, double width, double grey)
{
    cairo_set_line_width(cr, width);
    setGrey(cr, grey);
    cairo_move_to(cr, x1, y);
    cairo_line_to(cr, x2, y);
    cairo_stroke(cr);
}

// Draws the placements of one layout onto one cairo context. It keeps references and a bare
// context pointer, so the document, layout, typesetter and context must outlive it. pageCount is
// the number shown in the footer and may be larger than the pages of this layout.
class Painter {
public:
    Painter(const Document& document, const Layout& layout, Typesetter& typesetter, cairo_t* cr,
            std::size_t pageCount)
        : document_(document), layout_(layout), typesetter_(typesetter), cr_(cr), pageCount_(pageCount)
    {
    }

    // Draws in the colour currently set on the context. Centred or right-aligned text needs the
    // width, since Pango aligns within it.
    void text(std::string_view text, Font font, double x, double y, double width = -1,
              PangoAlignment align = PANGO_ALIGN_LEFT)
    {
        const LayoutPointer layout = typesetter_.layout(text, font, width);
        pango_layout_set_alignment(layout.get(), align);
        showLayout(cr_, layout.get(), x, y);
    }

    void margins(std::size_t number)
    {
        setGrey(cr_, 0.25);
        text(document_.runningHeader, marginFont, marginLeft, headerTop, textWidth);
        rule(cr_, marginLeft, marginLeft + textWidth, headerRule, 0.5, 0.5);
        // The rule has set its own grey.
        setGrey(cr_, 0.25);
        text(pageFooter(number, pageCount_), marginFont, marginLeft, footerTop, textWidth,
             PANGO_ALIGN_CENTER);
    }

    void heading(const Heading& heading, const Placement& placement)
    {
        setGrey(cr_, 0);
        text(heading.text, headingFont(heading.level), marginLeft, placement.y, textWidth);
    }

    void paragraph(const Paragraph& paragraph, const BlockMetrics& metrics, const Placement& placement)
    {
        setGrey(cr_, 0);
        // Laid out whole again with the font and width used for measuring, so that line numbers
        // mean the same lines as in the placement.
        const LayoutPointer layout = typesetter_.layout(paragraph.text, bodyFont, textWidth);
        PangoLayoutIter* line = pango_layout_get_iter(layout.get());
        for (std::size_t i = 0;; ++i) {
            if (i >= placement.first && i < placement.last) {
                const double baseline =
                    static_cast<double>(pango_layout_iter_get_baseline(line)) / PANGO_SCALE;
                cairo_move_to(cr_, marginLeft, placement.y + baseline - metrics.offsets[placement.first]);
                pango_cairo_show_layout_line(cr_, pango_layout_iter_get_line_readonly(line));
            }
            // Stops before stepping past the last line wanted; lines on later pages are not
            // visited.
            if (i + 1 >= placement.last || !pango_layout_iter_next_line(line)) {
                break;
            }
        }
        pango_layout_iter_free(line);
    }

    void cellText(const Table& table, const BlockMetrics& metrics, std::size_t column,
                  std::string_view content, Font font, double y)
    {
        const double cellPadding = cellStyle(table).cellPadding;
        const double left = marginLeft + metrics.columns[column];
        // Gets back the text width that measureTable() settled on, so a squeezed column breaks its
        // lines here as it did there.
        const double inner = metrics.columns[column + 1] - metrics.columns[column] - 2 * cellPadding;
        switch (table.columns[column].align) {
        case Align::left:
            text(content, font, left + cellPadding, y, inner);
            break;
        case Align::right:
            text(content, font, left + cellPadding, y, inner, PANGO_ALIGN_RIGHT);
            break;
        case Align::decimalComma:
            // Shifts each cell by its own part before the comma. With the column's comma at 40 and
            // 12 points before it in this cell, the text starts at 28. No width is passed, so it
            // is not wrapped.
            text(content, font, left + metrics.commas[column] - typesetter_.measure(content, font).comma, y);
            break;
        }
    }

    // Draws the heading anew for each placement, which is how it reappears on a continued page,
    // then only the rows of that placement.
    void table(const Table& table, const BlockMetrics& metrics, const Placement& placement)
    {
        const auto [cellFont, columnHeadingFont, cellPadding] = cellStyle(table);
        const double left = marginLeft;
        const double right = marginLeft + metrics.columns.back();
        double y = placement.y;
        rule(cr_, left, right, y + ruleGap / 2, 0.8, 0);
        setGrey(cr_, 0);
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const double inner = metrics.columns[c + 1] - metrics.columns[c] - 2 * cellPadding;
            // Headings over comma columns stand right, since their figures are set against the
            // right side too.
            const PangoAlignment align =
                table.columns[c].align == Align::left ? PANGO_ALIGN_LEFT : PANGO_ALIGN_RIGHT;
            text(table.columns[c].heading, columnHeadingFont, left + metrics.columns[c] + cellPadding,
                 y + ruleGap + cellTop, inner, align);
            if (metrics.units) {
                // Placed below the highest heading of the table, so that the units stand on one
                // line even where a heading is shorter than its neighbours.
                text(table.columns[c].unit, cellFont, left + metrics.columns[c] + cellPadding,
                     y + ruleGap + cellTop + metrics.headingRow, inner, align);
            }
        }
        y += metrics.height;
        rule(cr_, left, right, y - ruleGap / 2, 0.5, 0);
        for (std::size_t r = placement.first; r < placement.last; ++r) {
            // Thin rules go between rows only; the heading's rule stands above the first and the
            // heavier one closes the table after the last.
            if (r > placement.first) {
                rule(cr_, left, right, y, 0.25, 0.7);
            }
            setGrey(cr_, 0);
            for (std::size_t c = 0; c < table.columns.size(); ++c) {
                cellText(table, metrics, c, cell(table, r, c), cellFont, y + cellTop);
            }
            y += metrics.heights[r];
        }
        rule(cr_, left, right, y, 0.8, 0);
    }

    void figure(const Figure& figure, const Placement& placement)
    {
        // Calling an empty std::function would throw. The figure's space on the page stays blank.
        if (!figure.draw) {
            return;
        }
        const Box box{marginLeft, placement.y, textWidth, placement.height};
        // The clip keeps the drawing inside its box; save and restore undo the clip and the
        // colours or line widths that draw() sets, so that they don't reach the blocks after it.
        cairo_save(cr_);
        cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
        cairo_clip(cr_);
        figure.draw(cr_, box);
        cairo_restore(cr_);
    }

    void block(const Placement& placement)
    {
        const Block& block = document_.blocks[placement.block];
        const BlockMetrics& metrics = layout_.metrics[placement.block];
        if (const auto* heading = std::get_if<Heading>(&block)) {
            // The local variable hides the method of the same name, hence this->.
            this->heading(*heading, placement);
        } else if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
            this->paragraph(*paragraph, metrics, placement);
        } else if (const auto* table = std::get_if<Table>(&block)) {
            this->table(*table, metrics, placement);
        } else if (const auto* figure = std::get_if<Figure>(&block)) {
            this->figure(*figure, placement);
        }
    }

private:
    const Document& document_;
    const Layout& layout_;
    Typesetter& typesetter_;
    cairo_t* cr_;
    std::size_t pageCount_;
};

}  // namespace

void addOutline(cairo_surface_t* surface, const std::vector<OutlineEntry>& outline)
{
    // The chain of headings the next one may hang under, levels rising from bottom to top. For
    // levels 1, 3, 2 the 3 hangs under the 1; the 2 then removes the 3 and hangs under the 1 as
    // well. A heading with nothing above it goes to the root.
    std::vector<std::pair<int, int>> open;  // level and outline id
    for (const OutlineEntry& heading : outline) {
        while (!open.empty() && open.back().first >= heading.level) {
            open.pop_back();
        }
        const int parent = open.empty() ? CAIRO_PDF_OUTLINE_ROOT : open.back().second;
        // Whole numbers: a decimal comma of the locale would spoil the attribute.
        const std::string link = "page=" + std::to_string(heading.page) + " pos=[" +
                                 std::to_string(static_cast<long>(marginLeft)) + " " +
                                 std::to_string(static_cast<long>(heading.y)) + "]";
        const std::string text = validUtf8(heading.text);
        const int id = cairo_pdf_surface_add_outline(
            surface, parent, text.c_str(), link.c_str(),
            heading.level <= 1 ? CAIRO_PDF_OUTLINE_FLAG_OPEN : cairo_pdf_outline_flags_t{});
        open.emplace_back(heading.level, id);
    }
}

void setTitle(cairo_surface_t* surface, const std::string& title)
{
    const std::string valid = validUtf8(title);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, valid.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "scalelist-book");
}

// Draws one laid-out part of a book whose page numbers start at firstPage, and appends its
// headings to the outline, so that one list can serve several parts.
void drawSection(const Document& section, const Layout& layout, Typesetter& typesetter, cairo_t* cr,
                 std::size_t firstPage, std::size_t pageCount, std::vector<OutlineEntry>& outline)
{
    Painter painter(section, layout, typesetter, cr, pageCount);
    for (std::size_t i = 0; i < layout.pages.size(); ++i) {
        painter.margins(firstPage + i);
        for (const Placement& placement : layout.pages[i].placements) {
            painter.block(placement);
        }
        cairo_show_page(cr);
    }
    for (const HeadingPlace& place : layout.headings) {
        const auto& heading = std::get<Heading>(section.blocks[place.block]);
        // Both numbers count from 1, hence the - 1: a heading on page 2 of a section that starts
        // at page 5 is on page 6.
        outline.push_back({heading.text, heading.level, firstPage + place.page - 1, place.y});
    }
}

void drawPages(const Document& document, const Layout& layout, Typesetter& typesetter,
               cairo_surface_t* surface)
{
    setTitle(surface, document.title);
    // Only the context is destroyed here; the surface stays with the caller, who also has to
    // finish it.
    const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface), cairo_destroy);
    std::vector<OutlineEntry> outline;
    drawSection(document, layout, typesetter, context.get(), 1, layout.pages.size(), outline);
    addOutline(surface, outline);
}

}  // namespace scalelist::book
