#pragma once

#include "book/document.h"
#include "book/typesetter.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstddef>
#include <string>
#include <vector>

// The two passes of the book. The first lays the blocks out into A4 pages
// without drawing anything, so that the page count and the page of every
// heading are known; the second draws the pages onto a PDF surface, with
// the running header, "Seite N von M" and the outline.

namespace scalelist::book {

// A4 in points, and the body between header and footer.
constexpr double pageWidth = 210 / 25.4 * 72;
constexpr double pageHeight = 297 / 25.4 * 72;
constexpr double marginLeft = 20 / 25.4 * 72;
constexpr double textWidth = pageWidth - 2 * marginLeft;
constexpr double bodyTop = 25 / 25.4 * 72;
constexpr double bodyBottom = pageHeight - 20 / 25.4 * 72;

// One piece of a block on its page: a table's rows or a paragraph's lines
// [first, last), the whole of any other block.
struct Placement {
    std::size_t block = 0;
    double y = 0;       // the top of the piece
    double height = 0;  // a table's heading included
    std::size_t first = 0;
    std::size_t last = 0;
};

struct Page {
    std::vector<Placement> placements;
};

// What the first pass measured of a block, for the second to draw with.
struct BlockMetrics {
    double height = 0;            // heading, figure: the block; table: its heading rows
    std::vector<double> offsets;  // table rows, paragraph lines: the top of each from the first
    std::vector<double> heights;  // and their heights
    std::vector<double> columns;  // a table's column edges, from its left edge (columns + 1)
    std::vector<double> commas;   // per column: the comma's x from the column's left edge
    bool units = false;           // a table with a unit row
    double headingRow = 0;        // a table's heading line without the unit row
};

struct HeadingPlace {
    std::size_t block = 0;
    std::size_t page = 0;  // from 1
    double y = 0;
};

struct Layout {
    std::vector<Page> pages;             // at least one
    std::vector<HeadingPlace> headings;  // in the document's order
    std::vector<BlockMetrics> metrics;   // one per block
};

// Pass 1: measures and places; draws nothing.
Layout layOut(const Document& document, Typesetter& typesetter);

// Pass 2: draws every page of `layout` on a PDF surface made for A4 and
// sets its Title and outline. The surface is left to be finished.
void drawPages(const Document& document, const Layout& layout, Typesetter& typesetter,
               cairo_surface_t* surface);

// An entry of the PDF's outline: a heading and where it stands.
struct OutlineEntry {
    std::string text;
    int level = 1;
    std::size_t page = 0;  // from 1, in the whole book
    double y = 0;
};

// Pass 2 of one section of a longer book, drawn after the pages before it:
// its pages are numbered from `firstPage` of `pageCount`, under the
// document's running header. Its headings are added to `outline`.
void drawSection(const Document& section, const Layout& layout, Typesetter& typesetter, cairo_t* cr,
                 std::size_t firstPage, std::size_t pageCount, std::vector<OutlineEntry>& outline);

// The Title, and once every page is drawn, the outline: each heading under
// the last one before it of a lower level.
void setTitle(cairo_surface_t* surface, const std::string& title);
void addOutline(cairo_surface_t* surface, const std::vector<OutlineEntry>& outline);

// The footer of a page.
std::string pageFooter(std::size_t number, std::size_t count);

}  // namespace scalelist::book
