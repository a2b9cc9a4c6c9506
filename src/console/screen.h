#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace scalelist {

inline constexpr int screenRows = 25;
inline constexpr int screenColumns = 80;

// A colour attribute as the PC text screen keeps it: foreground in bits 0-3,
// background in bits 4-6, blinking in bit 7.
struct Attribute {
    std::uint8_t value = 0x07;

    constexpr int foreground() const { return value & 0x0F; }
    constexpr int background() const { return (value >> 4) & 0x07; }
    constexpr bool blinking() const { return (value & 0x80) != 0; }
    static constexpr Attribute of(int fg, int bg, bool blink = false)
    {
        return {static_cast<std::uint8_t>((fg & 0x0F) | ((bg & 0x07) << 4) | (blink ? 0x80 : 0))};
    }
    bool operator==(const Attribute&) const = default;
};

struct Cell {
    unsigned char ch = ' ';
    Attribute attr;
    bool operator==(const Cell&) const = default;
};

// The 25 x 80 cell model with its cursor and the rules for writing text.
// Rows and columns count from 1. Raises error 5 for positions and colours out
// of range; has no notion of key traps (the Console wraps it in steps).
class Screen {
public:
    const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
    // All cells, row by row, for comparing whole rows.
    std::span<const Cell, screenRows * screenColumns> cells() const { return cells_; }
    // What was written since the console last rendered the screen: a bit per
    // row (bit 0 for row 1) and in each such row the first and last column
    // written. A render looks at these cells alone. A new screen has all of
    // it to show.
    std::uint32_t changedRows() const { return changedRows_; }
    int firstChangedColumn(int row) const { return firstChanged_[rowIndex(row)]; }
    int lastChangedColumn(int row) const { return lastChanged_[rowIndex(row)]; }
    void forgetChanges();
    int row() const { return row_; }
    int column() const { return column_; }
    bool lineFull() const { return lineFull_; }
    Attribute color() const { return color_; }

    // The characters of one row (80 CP437 bytes).
    std::string rowText(int row) const;
    // All 25 rows as UTF-8, one line each, for readable test failures.
    std::string toText() const;

    void clear();
    void moveCursor(int row, int column);
    void setColor(int foreground);
    void setColor(int foreground, int background);
    void printText(std::string_view text);
    void endLine();
    void tabTo(int column);

private:
    static std::size_t index(int row, int column);
    static std::size_t rowIndex(int row);
    void markRows(int first, int last);
    void putChar(unsigned char ch, bool last);
    void scroll();
    void nextRowOrScroll();
    int effectiveColumn() const { return lineFull_ ? 1 : column_; }

    std::array<Cell, screenRows * screenColumns> cells_{};
    int row_ = 1;
    int column_ = 1;
    bool lineFull_ = false;
    Attribute color_{};
    static constexpr std::uint32_t allRows = (1U << screenRows) - 1;
    std::uint32_t changedRows_ = allRows;
    std::array<std::uint8_t, screenRows> firstChanged_ = filled(1);
    std::array<std::uint8_t, screenRows> lastChanged_ = filled(screenColumns);

    static constexpr std::array<std::uint8_t, screenRows> filled(int column)
    {
        std::array<std::uint8_t, screenRows> columns{};
        columns.fill(static_cast<std::uint8_t>(column));
        return columns;
    }
};

}  // namespace scalelist
