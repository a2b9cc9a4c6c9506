#pragma once

#include <cairo.h>

#include <cstddef>
#include <functional>
#include <string>
#include <variant>
#include <vector>

// The book as plain content: blocks in reading order, laid out into A4
// pages by book/layout. All text is UTF-8 and taken literally (no markup);
// bytes that are no UTF-8 are shown as U+FFFD.

namespace scalelist::book {

// A rectangle on the page, in points from the top left corner.
struct Box {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// Starts a section; level 1 is the outermost. Each heading is a bookmark
// of the PDF's outline, nested by level, that leads to its page.
struct Heading {
    std::string text;
    int level = 1;
};

// Running text, broken into lines at the text width; a paragraph longer
// than the room left goes on on the next page.
struct Paragraph {
    std::string text;
};

enum class Align {
    left,
    right,
    decimalComma,  // the first commas of the column stand one under the other
};

struct Column {
    std::string heading;
    std::string unit;  // a second heading line, e.g. "mm"; none when every column's is empty
    Align align = Align::left;
};

// A ruled table. A table longer than the page goes on on the next one under
// its heading again; a row is never split.
struct Table {
    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows;  // missing cells are empty
    bool compact = false;                        // smaller type and closer columns, for wide grids
};

// A drawing of fixed height across the text width, made by `draw` into its
// box when the page is drawn (never while laying out).
struct Figure {
    double height = 0;  // points; at most the height of a page's body
    std::function<void(cairo_t*, const Box&)> draw;
};

struct PageBreak {};

using Block = std::variant<Heading, Paragraph, Table, Figure, PageBreak>;

struct Document {
    std::string title;          // the PDF's Title
    std::string runningHeader;  // at the head of every page, e.g. the organ's name
    std::vector<Block> blocks;
};

}  // namespace scalelist::book
