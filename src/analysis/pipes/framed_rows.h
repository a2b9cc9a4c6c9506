#pragma once

#include "analysis/text/text_buffer.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The rows of the pipe tables in the stored table's frame. A row is its
// blanks and borders appended at once, each cell's text then copied into
// its place, so no row is built piece by piece.

namespace scalelist {

// Whether a column of the width holds "###" with its blanks, as every
// column of framed rows must, so that no put runs over its cell.
constexpr bool holdsTooWideMark(std::size_t width, std::size_t gapBefore)
{
    return width >= 3 + 1 + gapBefore;
}

// The widths of a table's columns, each with its `width`.
template <typename Column>
std::vector<std::size_t> columnWidths(std::span<const Column> columns)
{
    std::vector<std::size_t> widths;
    for (const Column& column : columns) {
        widths.push_back(column.width);
    }
    return widths;
}

class FramedRows {
public:
    // Each column's width in columns, with the blanks beside its text; at
    // least "###" and those blanks.
    // gapBefore: the blanks a right-aligned text keeps before its border
    // (0 or 1); there is always one after it.
    FramedRows(std::vector<std::size_t> widths, std::size_t gapBefore);

    // The lines of the frame: its top, a rule between rows, its bottom.
    std::string top() const;
    std::string separator() const;
    std::string bottom() const;
    // A line of headings (UTF-8), the first left-aligned, "###" where one
    // is too wide.
    std::string headLine(std::span<const std::string_view> texts, bool& tooWide) const;

    // Appends an empty row and returns its bytes, to be filled by the puts
    // below until the next append.
    std::span<char> appendRow(TextBuffer& out) const { return out.appendToFill(blank_); }
    // The tone in the first column, with " !" behind it where marked (the
    // tone's column is wide enough for a name and "!").
    void putTone(std::span<char> row, std::string_view name, bool marked) const;
    // ASCII text right-aligned in column k; "###" where it is too wide.
    void putText(std::span<char> row, std::size_t k, std::string_view text, bool& tooWide) const;
    // A figure rounded to 0, 1 or 2 places, "-" where there is none.
    void putFigure(std::span<char> row, std::size_t k, std::optional<double> value, int places,
                   bool& tooWide) const;

private:
    std::string rule(std::string_view left, std::string_view line, std::string_view join,
                     std::string_view right) const;

    std::vector<std::size_t> widths_;
    std::size_t gapBefore_;
    std::string blank_;
    std::vector<std::size_t> start_;  // the first byte of each column in blank_
};

}  // namespace scalelist
