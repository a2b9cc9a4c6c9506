#pragma once

#include "book/document.h"
#include "plot/plot.h"

#include <cairo.h>

// The curve picture drawn with cairo and pango into a box of a page, as
// the analysis picture draws it: the same greys, dashes, markers, grid and
// axis, scaled so that its texts come out at about 8 pt.

namespace scalelist::book {

// The height a figure of the plot needs at `width` points wide: the plot
// area of `plotHeight` points, the tone axis and the legend.
double plotFigureHeight(const plot::Plot& plot, double width, double plotHeight = 210);

// Draws the plot into the box; the plot area takes what the axis and the
// legend leave.
void drawPlot(cairo_t* cr, const Box& box, const plot::Plot& plot);

}  // namespace scalelist::book
