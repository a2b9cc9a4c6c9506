/*
 * Keeps a grid of coloured characters and applies PC text screen wrapping and scrolling to what is
 * written. Text passes from printText through putChar into the cells; full rows, endLine and tabTo
 * move on through nextRowOrScroll. Writes also widen the marks of changed columns, which stay
 * until forgetChanges resets them.
 */
#include "console/screen.h"

#include "base/control.h"
#include "base/cp437.h"
#include "base/errors.h"

#include <algorithm>

namespace scalelist {

// Cells lie row by row: (1, 1) is 0, (2, 1) is 80 and (25, 80) is 1999. Anything outside raises
// before the array is touched.
std::size_t Screen::index(int row, int column)
{
    if (row < 1 || row > screenRows || column < 1 || column > screenColumns) {
        raise(errors::illegalFunctionCall);
    }
    return static_cast<std::size_t>((row - 1) * screenColumns + (column - 1));
}

std::size_t Screen::rowIndex(int row)
{
    if (row < 1 || row > screenRows) {
        raise(errors::illegalFunctionCall);
    }
    return static_cast<std::size_t>(row - 1);
}

void Screen::forgetChanges()
{
    changedRows_ = 0;
    // First 81 and last 0 form an empty range, so the min and max in putChar take the first column
    // written as both ends.
    firstChanged_ = filled(screenColumns + 1);
    lastChanged_ = filled(0);
}

void Screen::markRows(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        changedRows_ |= 1U << (row - 1);
        firstChanged_[static_cast<std::size_t>(row - 1)] = 1;
        lastChanged_[static_cast<std::size_t>(row - 1)] = screenColumns;
    }
}

std::string Screen::rowText(int row) const
{
    std::string text;
    for (int column = 1; column <= screenColumns; ++column) {
        text.push_back(static_cast<char>(at(row, column).ch));
    }
    return text;
}

std::string Screen::toText() const
{
    std::string text;
    for (int row = 1; row <= screenRows; ++row) {
        text += cp437ToUtf8(rowText(row));
        text += '\n';
    }
    return text;
}

void Screen::clear()
{
    const Cell blank{' ', Attribute::of(color_.foreground(), color_.background(), color_.blinking())};
    cells_.fill(blank);
    markRows(1, screenRows);
    row_ = 1;
    column_ = 1;
    lineFull_ = false;
}

void Screen::moveCursor(int row, int column)
{
    if (row < 1 || row > screenRows || column < 1 || column > screenColumns) {
        raise(errors::illegalFunctionCall);
    }
    row_ = row;
    column_ = column;
    lineFull_ = false;
}

void Screen::setColor(int foreground)
{
    if (foreground < 0 || foreground > 31) {
        raise(errors::illegalFunctionCall);
    }
    color_ = Attribute::of(foreground & 0x0F, color_.background(), foreground >= 16);
}

void Screen::setColor(int foreground, int background)
{
    if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
        raise(errors::illegalFunctionCall);
    }
    // Foreground 16 to 31 means 0 to 15 with blinking, so 20 is a blinking 4; background 9 is
    // stored as 1.
    color_ = Attribute::of(foreground & 0x0F, background & 0x07, foreground >= 16);
}

// Copying forward works although the ranges overlap, because the destination lies before the
// source. The cursor is left to nextRowOrScroll.
void Screen::scroll()
{
    // Rows 1..24 scroll; row 25 never does.
    std::copy(cells_.begin() + screenColumns, cells_.begin() + 24 * screenColumns, cells_.begin());
    const Cell blank{' ', color_};
    std::fill(cells_.begin() + 23 * screenColumns, cells_.begin() + 24 * screenColumns, blank);
    markRows(1, 24);
}

void Screen::nextRowOrScroll()
{
    // A cursor on row 25 also scrolls the rows above it and ends up on row 24.
    if (row_ >= 24) {
        scroll();
        row_ = 24;
    } else {
        ++row_;
    }
    column_ = 1;
}

void Screen::putChar(unsigned char ch, bool last)
{
    if (lineFull_) {
        lineFull_ = false;
        nextRowOrScroll();
    }
    cells_[index(row_, column_)] = Cell{ch, color_};
    const auto r = static_cast<std::size_t>(row_ - 1);
    const auto column = static_cast<std::uint8_t>(column_);
    changedRows_ |= 1U << r;
    firstChanged_[r] = std::min(firstChanged_[r], column);
    lastChanged_[r] = std::max(lastChanged_[r], column);
    if (column_ < screenColumns) {
        ++column_;
        return;
    }
    if (row_ >= 24 && last) {
        lineFull_ = true;  // the move to the next line waits for more output
        return;
    }
    nextRowOrScroll();
}

void Screen::printText(std::string_view text)
{
    if (text.empty()) {
        return;
    }
    const auto length = static_cast<int>(std::min<std::size_t>(text.size(), 100000));
    // Text of up to 80 characters is not split: at column 75, ten characters would end at 84, so
    // they start on the next line. Longer text wraps where it stands.
    if (effectiveColumn() + length - 1 > screenColumns && length <= screenColumns) {
        endLine();
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        putChar(static_cast<unsigned char>(text[i]), i + 1 == text.size());
    }
}

void Screen::endLine()
{
    // The pending move is made first, so ending a full row 24 scrolls twice and leaves a blank
    // row.
    if (lineFull_) {
        lineFull_ = false;
        nextRowOrScroll();
    }
    nextRowOrScroll();
}

void Screen::tabTo(int column)
{
    // Columns repeat every 80, so 100 becomes 20 and 81 becomes 1; values outside 1 to 256 become
    // 1.
    const int target = (column >= 1 && column <= 256) ? ((column - 1) % screenColumns) + 1 : 1;
    if (effectiveColumn() > target) {
        endLine();
    }
    const int blanks = target - effectiveColumn();
    if (blanks > 0) {
        printText(std::string(static_cast<std::size_t>(blanks), ' '));
    }
}

}  // namespace scalelist
