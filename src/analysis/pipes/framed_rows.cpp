/*
 * Lays out table rows in a frame by filling a ready-made blank row in place. The constructor
 * builds that row and notes where each column starts; appendRow copies it to the output, and the
 * put methods overwrite blanks at those places. They never change the row's length, so the borders
 * stay aligned. A text or figure too wide for its cell becomes "###" and sets the caller's flag,
 * which is never cleared here and so can gather over a whole table.
 */
#include "analysis/pipes/framed_rows.h"

#include "analysis/text/decimal.h"
#include "analysis/text/utf8.h"
#include "listing/table_format.h"

#include <algorithm>
#include <utility>

namespace scalelist {

using table_format::frameGlyphs;

// The starts are counted in bytes while the row grows, so they hold however many bytes a border
// glyph takes.
FramedRows::FramedRows(std::vector<std::size_t> widths, std::size_t gapBefore)
    : widths_(std::move(widths)), gapBefore_(gapBefore)
{
    blank_ = frameGlyphs.outerVertical;
    for (std::size_t k = 0; k < widths_.size(); ++k) {
        if (k != 0) {
            blank_ += frameGlyphs.innerVertical;
        }
        start_.push_back(blank_.size());
        blank_.append(widths_[k], ' ');
    }
    blank_ += frameGlyphs.outerVertical;
    blank_ += '\n';
}

std::string FramedRows::rule(std::string_view left, std::string_view line, std::string_view join,
                             std::string_view right) const
{
    std::string text(left);
    for (std::size_t k = 0; k < widths_.size(); ++k) {
        if (k != 0) {
            text += join;
        }
        // The line glyph is appended once per column of width, not per byte, as it may take
        // several bytes.
        for (std::size_t i = 0; i < widths_[k]; ++i) {
            text += line;
        }
    }
    text += right;
    text += '\n';
    return text;
}

std::string FramedRows::top() const
{
    return rule(frameGlyphs.topLeft, frameGlyphs.outerHorizontal, frameGlyphs.topJoin, frameGlyphs.topRight);
}

std::string FramedRows::separator() const
{
    return rule(frameGlyphs.leftJoin, frameGlyphs.innerHorizontal, frameGlyphs.cross, frameGlyphs.rightJoin);
}

std::string FramedRows::bottom() const
{
    return rule(frameGlyphs.bottomLeft, frameGlyphs.outerHorizontal, frameGlyphs.bottomJoin,
                frameGlyphs.bottomRight);
}

// texts needs an entry for every column. Widths are measured in UTF-8 columns, not bytes, so that
// "Länge" counts as 5.
std::string FramedRows::headLine(std::span<const std::string_view> texts, bool& tooWide) const
{
    std::string line(frameGlyphs.outerVertical);
    for (std::size_t k = 0; k < widths_.size(); ++k) {
        if (k != 0) {
            line += frameGlyphs.innerVertical;
        }
        std::string_view text = texts[k];
        std::size_t columns = utf8Columns(text);
        // The first heading is left-aligned and needs one blank only; the others keep the gap
        // before them as well. With a width of 8 and a gap of 1 a heading may have 6 columns.
        if (columns + (k == 0 ? 1 : 1 + gapBefore_) > widths_[k]) {
            text = "###";
            columns = text.size();
            tooWide = true;
        }
        if (k == 0) {
            line += ' ';
            line += text;
            line.append(widths_[k] - 1 - columns, ' ');
        } else {
            line.append(widths_[k] - 1 - columns, ' ');
            line += text;
            line += ' ';
        }
    }
    line += frameGlyphs.outerVertical;
    line += '\n';
    return line;
}

// The name's length is not checked: with its leading blank, and the mark if any, it must fit the
// first column. In a width of 5 "c1" becomes "c1 !", as 1 + 2 + 2 is 5.
void FramedRows::putTone(std::span<char> row, std::string_view name, bool marked) const
{
    const auto at = row.begin() + static_cast<std::ptrdiff_t>(start_[0] + 1);
    std::copy(name.begin(), name.end(), at);
    if (marked) {
        // Where the column has no room for the blank, the mark follows the
        // name straight away: "cs1!".
        const std::size_t gap = 1 + name.size() + 2 <= widths_[0] ? 1 : 0;
        at[static_cast<std::ptrdiff_t>(name.size() + gap)] = '!';
    }
}

// Bytes are taken as columns here, which holds for ASCII only. In a column of width 9 "offen"
// starts 3 bytes in and leaves one blank before the border.
void FramedRows::putText(std::span<char> row, std::size_t k, std::string_view text, bool& tooWide) const
{
    const std::size_t width = widths_[k];
    if (text.size() + 1 + gapBefore_ > width) {
        text = "###";
        tooWide = true;
    }
    std::copy(text.begin(), text.end(),
              row.begin() + static_cast<std::ptrdiff_t>(start_[k] + width - 1 - text.size()));
}

namespace {

// Sized first, so that the figure goes straight into its cell.
template <int Places>
bool putDecimalRight(std::span<char> row, std::size_t end, std::size_t room, double value)
{
    const std::size_t size = decimalSize<Places>(value);
    // Nothing is written where the size exceeds the room, so the cell is still blank for the
    // "###".
    if (size > room) {
        return false;
    }
    putDecimal<Places>(row.data() + end - size, value);
    return true;
}

}  // namespace

void FramedRows::putFigure(std::span<char> row, std::size_t k, std::optional<double> value, int places,
                           bool& tooWide) const
{
    if (!value) {
        putText(row, k, "-", tooWide);
        return;
    }
    const std::size_t end = start_[k] + widths_[k] - 1;
    // A width of 8 with a gap of 1 leaves room for 6 bytes.
    const std::size_t room = widths_[k] - 1 - gapBefore_;
    const bool fits = places == 0   ? putDecimalRight<0>(row, end, room, *value)
                      : places == 1 ? putDecimalRight<1>(row, end, room, *value)
                                    : putDecimalRight<2>(row, end, room, *value);
    if (!fits) {
        putText(row, k, "###", tooWide);
        // Set here because putText finds that "###" fits and leaves the flag alone.
        tooWide = true;
    }
}

}  // namespace scalelist
