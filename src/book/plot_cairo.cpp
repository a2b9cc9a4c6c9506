/*
 * Draws a plot with cairo and Pango into a box: grid and axes, curves with their marks, the label
 * of the zero line and a legend in two columns. Everything is placed in picture units, which
 * drawPlot scales to the width of the box. It fills a Frame with the plot area's edges and the
 * value range, and the helpers use that Frame to turn tones and values into coordinates. The
 * helpers share the cairo context, and with it the current colour, dash and line width, so each
 * sets what it depends on. Later layers cover earlier ones, which makes the drawing order matter.
 */
#include "book/plot_cairo.h"

#include "book/typesetter.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace scalelist::book {
namespace {

using namespace plot;

// The picture is drawn in the analysis picture's units, scaled to the box:
// a box as wide as the book's text holds this many.
constexpr double unitsWide = 964;
// These sizes are in picture units, not points. plotFigureHeight and drawPlot both add up the
// vertical ones, so a new vertical gap has to go into both.
constexpr double plotLeft = 100;
constexpr double rightGap = 20;
constexpr double plotTop = 14;
constexpr double axisBelow = 72;  // ticks, octave names and the tone axis' title
constexpr double legendLine = 18;
constexpr double legendGap = 7;
constexpr double legendSize = 14;
constexpr double swatchWidth = 36;
constexpr double labelIndent = 46;
constexpr double columnGap = 24;
constexpr double lineWidth = 2.5;
constexpr double faintWidth = 1.5;

struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

// Expects "#" and six digits, with letters in lower case, and checks nothing. Each pair becomes a
// share of 255: "8a" is 8 * 16 + 10 = 138, about 0.54.
Rgb rgb(std::string_view hex)
{
    const auto channel = [&](std::size_t at) {
        const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
        return static_cast<double>(digit(hex[at]) * 16 + digit(hex[at + 1])) / 255;
    };
    return {channel(1), channel(3), channel(5)};
}

void setColour(cairo_t* cr, std::string_view hex)
{
    const Rgb colour = rgb(hex);
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
}

// Two columns, rounded up: 5 entries need 3 rows. legend() computes its column length the same
// way, and the two must agree or the reserved height will not fit.
std::size_t legendRows(const Plot& plot) { return (legendEntries(plot).size() + 1) / 2; }

double legendHeight(const Plot& plot)
{
    return static_cast<double>(legendRows(plot)) * (legendLine + legendGap);
}

enum class Anchor { start, middle, end };

// A line of text with its baseline at y, as the SVG's <text> places it.
void label(cairo_t* cr, std::string_view text, double size, double x, double y, Anchor anchor,
           std::string_view colour, double width = -1)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    // The context is scaled, so glyph positions rounded to whole units would show as uneven letter
    // spacing.
    pango_context_set_round_glyph_positions(pango_layout_get_context(layout), FALSE);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    // The default of -1 leaves the line as long as it is; a positive width cuts it short with an
    // ellipsis.
    if (width > 0) {
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
    // Pango needs valid UTF-8, so the text goes through validUtf8 before it is set.
    const std::string valid = validUtf8(text);
    pango_layout_set_text(layout, valid.data(), static_cast<int>(valid.size()));
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
    const double wide = static_cast<double>(logical.width) / PANGO_SCALE;
    const double left = anchor == Anchor::start ? x : anchor == Anchor::middle ? x - wide / 2 : x - wide;
    // Pango places a layout by its top left corner, so the baseline's distance from the top is
    // taken off y.
    cairo_move_to(cr, left, y - static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE);
    setColour(cr, colour);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

// The plot area in picture units, with plotLeft and plotTop as its fixed other edges. The range
// must span more than nothing, as y() divides by it.
struct Frame {
    double right = 0;
    double bottom = 0;
    PlotRange range;

    // Tones count from 1 and stand in the middle of equal slots, so the first and last keep half a
    // slot from the edges.
    double x(int tone) const { return plotLeft + (tone - 0.5) * (right - plotLeft) / plotTones; }
    double y(double ht) const
    {
        // Cairo's y grows downwards, so low lies at bottom and high at plotTop. With bottom 174
        // and a range of -6 to 10, the value 2 is halfway and lands at 174 - 8 / 16 * 160 = 94.
        return bottom - (ht - range.low) / (range.high - range.low) * (bottom - plotTop);
    }
};

void line(cairo_t* cr, double x1, double y1, double x2, double y2)
{
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
}

// Only the positive lengths are passed on, so zeros may stand only at the end of a pattern, as
// filling. A pattern without positive lengths gives a count of 0, which cairo takes as a solid
// line.
void dashOf(cairo_t* cr, std::size_t dash)
{
    const auto& lengths = curveDashes[dash % curveDashes.size()];
    const int count =
        static_cast<int>(std::count_if(lengths.begin(), lengths.end(), [](double l) { return l > 0; }));
    cairo_set_dash(cr, lengths.data(), count, 0);
}

void axes(cairo_t* cr, const Frame& frame, const Plot& plot)
{
    const PlotRange& range = frame.range;
    cairo_set_line_width(cr, 1);
    setColour(cr, "#d0d0d0");
    // The half step of slack keeps the topmost line even if the repeated addition ends slightly
    // above high.
    for (double ht = range.low; ht <= range.high + range.step / 2; ht += range.step) {
        line(cr, plotLeft, frame.y(ht), frame.right, frame.y(ht));
    }
    for (int tone = 1; tone <= plotTones; tone += 12) {
        line(cr, frame.x(tone), plotTop, frame.x(tone), frame.bottom);
    }
    cairo_stroke(cr);
    setColour(cr, "#404040");
    cairo_rectangle(cr, plotLeft, plotTop, frame.right - plotLeft, frame.bottom - plotTop);
    for (int tone = 1; tone <= plotTones; ++tone) {
        // The first tone of each octave (1, 13, 25 and so on) gets the long tick, in line with the
        // vertical grid lines and the octave names.
        line(cr, frame.x(tone), frame.bottom, frame.x(tone), frame.bottom + (tone % 12 == 1 ? 8 : 4));
    }
    cairo_stroke(cr);
    for (int octave = 0; octave < 5; ++octave) {
        label(cr, plot.octaves[static_cast<std::size_t>(octave)], 16, frame.x(octave * 12 + 1),
              frame.bottom + 26, Anchor::middle, "#202020");
    }
    label(cr, plot.toneAxis, 16, (plotLeft + frame.right) / 2, frame.bottom + 52, Anchor::middle, "#202020");
    for (double ht = range.low; ht <= range.high + range.step / 2; ht += range.step) {
        const long whole = std::lround(ht);
        const std::string text = whole > 0   ? "+" + std::to_string(whole)
                                 : whole < 0 ? "\u2212" + std::to_string(-whole)
                                             : "0";
        // The baseline sits 5 units below the grid line, which centres the digits on it roughly.
        label(cr, text, 15, plotLeft - 8, frame.y(ht) + 5, Anchor::end, "#202020");
    }
    cairo_save(cr);
    // The origin moves to the title's centre before the quarter turn, so the label can be placed
    // at 0, 0 and reads from bottom to top. The restore undoes both for what follows.
    cairo_translate(cr, 36, (plotTop + frame.bottom) / 2);
    cairo_rotate(cr, -M_PI / 2);
    label(cr, plot.valueAxis, 16, 0, 0, Anchor::middle, "#202020");
    cairo_restore(cr);
    // The zero line comes last so that it covers the thin grid line at the same height.
    cairo_set_line_width(cr, 3.5);
    setColour(cr, "#8a8a8a");
    line(cr, plotLeft, frame.y(0), frame.right, frame.y(0));
    cairo_stroke(cr);
}

// The marks centred on (x, y), in the colour set.
void marker(cairo_t* cr, Marker mark, double x, double y)
{
    cairo_new_path(cr);
    // The outline must be solid even when the curve just drawn was dashed.
    cairo_set_dash(cr, nullptr, 0, 0);
    switch (mark) {
    case Marker::circle:
        cairo_arc(cr, x, y, 4.5, 0, 2 * M_PI);
        cairo_set_line_width(cr, 1);
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
        break;
    case Marker::square: {
        cairo_rectangle(cr, x - 4, y - 4, 8, 8);
        // The square is hollow: its white filling hides the curve beneath, then the outline needs
        // the curve's colour again. The extra reference keeps that colour alive while white is the
        // source, and is released once it is set back.
        cairo_pattern_t* colour = cairo_pattern_reference(cairo_get_source(cr));
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source(cr, colour);
        cairo_pattern_destroy(colour);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        break;
    }
    case Marker::triangle:
        cairo_move_to(cr, x, y - 5.5);
        cairo_line_to(cr, x + 5.2, y + 4);
        cairo_line_to(cr, x - 5.2, y + 4);
        cairo_close_path(cr);
        cairo_set_line_width(cr, 1);
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
        break;
    case Marker::cross:
        line(cr, x - 4.5, y - 4.5, x + 4.5, y + 4.5);
        line(cr, x - 4.5, y + 4.5, x + 4.5, y - 4.5);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        break;
    }
}

// The mark of a point beyond the axis: an arrow pointing away.
void beyondMark(cairo_t* cr, bool up, double x, double y)
{
    // The sign mirrors the arrow. Pointing up at y = 14, the shaft runs from 26 to 13, so the tip
    // reaches one unit past the edge and the rest stays inside.
    const double s = up ? 1 : -1;
    cairo_new_path(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    line(cr, x, y + 12 * s, x, y - 1 * s);
    cairo_move_to(cr, x - 6, y + 6 * s);
    cairo_line_to(cr, x, y - 1 * s);
    cairo_line_to(cr, x + 6, y + 6 * s);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// Both loops of curve() skip by this same test, so a mark is never drawn at a tone that the line
// leaves out.
bool usable(const std::optional<double>& ht) { return ht && std::isfinite(*ht); }

// Broken where a tone has no value; a point beyond the axis at its edge.
void curve(cairo_t* cr, const Frame& frame, const Curve& curve)
{
    const auto colour = curve.faint ? faintColour
                                    : curveColours[curve.style.grey % curveColours.size()]
                                                  [curve.style.dash % curveColours.front().size()];
    setColour(cr, colour);
    cairo_set_line_width(cr, curve.faint ? faintWidth : lineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (curve.faint) {
        cairo_set_dash(cr, nullptr, 0, 0);
    } else {
        dashOf(cr, curve.style.dash);
    }
    // Each run of neighbouring points a line of its own, as the picture's
    // polylines, so that a lone point stands as its mark only.
    std::vector<std::pair<double, double>> run;
    // A run is stroked as one path, so the dash pattern carries on across its points instead of
    // starting afresh at each. The run is cleared even when too short to draw, or its lone point
    // would be joined to the next run across the gap.
    const auto flush = [&] {
        if (run.size() >= 2) {
            cairo_move_to(cr, run.front().first, run.front().second);
            for (std::size_t i = 1; i < run.size(); ++i) {
                cairo_line_to(cr, run[i].first, run[i].second);
            }
            cairo_stroke(cr);
        }
        run.clear();
    };
    for (int tone = 1; tone <= plotTones; ++tone) {
        const auto& ht = curve.values[static_cast<std::size_t>(tone - 1)];
        if (!usable(ht)) {
            flush();
            continue;
        }
        // Values outside the range are clamped, so the line follows the edge there instead of
        // leaving the plot area.
        run.emplace_back(frame.x(tone), frame.y(std::clamp(*ht, frame.range.low, frame.range.high)));
    }
    // The last run has no gap after it to end it.
    flush();
    if (curve.faint) {
        return;
    }
    // The marks wait for a second loop so that they lie on top of the whole line.
    for (int tone = 1; tone <= plotTones; ++tone) {
        const auto& ht = curve.values[static_cast<std::size_t>(tone - 1)];
        if (!usable(ht)) {
            continue;
        }
        const double y = frame.y(std::clamp(*ht, frame.range.low, frame.range.high));
        if (*ht >= frame.range.low && *ht <= frame.range.high) {
            marker(cr, curve.style.marker, frame.x(tone), y);
        } else {
            // The side is told by the sign of the value, which relies on the range including 0.
            beyondMark(cr, *ht > 0, frame.x(tone), y);
        }
    }
}

void zeroLabel(cairo_t* cr, const Frame& frame, const Plot& plot)
{
    // Haloed in white, so that it stays readable where a curve runs along the line.
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_context_set_round_glyph_positions(pango_layout_get_context(layout), FALSE);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
    pango_font_description_set_absolute_size(font, 14 * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    const std::string valid = validUtf8(plot.zeroLabel);
    pango_layout_set_text(layout, valid.data(), static_cast<int>(valid.size()));
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
    cairo_move_to(cr, frame.right - 6 - static_cast<double>(logical.width) / PANGO_SCALE,
                  frame.y(0) - 7 - static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE);
    // The outlines of the letters are stroked 4 units wide in white, leaving 2 units of halo
    // around them, before the text itself is filled on top.
    pango_cairo_layout_path(cr, layout);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_stroke(cr);
    // Stroking cleared the path and its current point, so the position has to be set again.
    cairo_move_to(cr, frame.right - 6 - static_cast<double>(logical.width) / PANGO_SCALE,
                  frame.y(0) - 7 - static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE);
    setColour(cr, "#404040");
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

void legend(cairo_t* cr, const Frame& frame, const Plot& plot)
{
    const std::vector<LegendEntry> entries = legendEntries(plot);
    // Entries fill the left column first. With 5 entries perColumn is 3, so entry 3 opens the
    // right column at row 0. With no entries the loop does not run, and nothing is divided by 0.
    const std::size_t perColumn = (entries.size() + 1) / 2;
    const double columnWidth = (frame.right - plotLeft) / 2;
    const double top = frame.bottom + axisBelow + legendLine / 2;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const LegendEntry& entry = entries[i];
        const double x = plotLeft + columnWidth * static_cast<double>(i / perColumn);
        const double y = top + static_cast<double>(i % perColumn) * (legendLine + legendGap);
        if (entry.style) {
            // Colour, dash, width and marker are chosen as in curve(), so that the sample matches
            // its curve; a change there belongs here too.
            setColour(cr, curveColours[entry.style->grey % curveColours.size()]
                                      [entry.style->dash % curveColours.front().size()]);
            cairo_set_line_width(cr, lineWidth);
            dashOf(cr, entry.style->dash);
            line(cr, x, y, x + swatchWidth, y);
            cairo_stroke(cr);
            marker(cr, entry.style->marker, x + swatchWidth / 2, y);
        } else if (entry.beyond) {
            setColour(cr, "#404040");
            beyondMark(cr, true, x + swatchWidth / 2, y + 2);
        } else if (entry.faint) {
            setColour(cr, faintColour);
            cairo_set_line_width(cr, faintWidth);
            cairo_set_dash(cr, nullptr, 0, 0);
            line(cr, x, y, x + swatchWidth, y);
            cairo_stroke(cr);
        }
        label(cr, entry.label, legendSize, x + labelIndent, y + 5, Anchor::start, "#202020",
              columnWidth - labelIndent - columnGap);
    }
}

}  // namespace

// The plot height is given in the units of width and stays unscaled; only the surroundings are
// scaled. At width 482 the scale is 0.5, and 3 legend entries take 2 rows or 50 units, so 0.5 *
// (14 + 72 + 50 + 7) = 71.5 is added. drawPlot takes the same parts off again, which leaves the
// plot area at exactly plotHeight.
double plotFigureHeight(const Plot& plot, double width, double plotHeight)
{
    const double scale = width / unitsWide;
    return plotHeight + scale * (plotTop + axisBelow + legendHeight(plot) + legendGap);
}

void drawPlot(cairo_t* cr, const Box& box, const Plot& plot)
{
    // An empty box draws nothing; a width of 0 would also make the scale 0, by which the height is
    // divided below.
    if (box.width <= 0 || box.height <= 0) {
        return;
    }
    const double scale = box.width / unitsWide;
    // The matching restore gives the caller back its scale, colour, dash and line settings.
    cairo_save(cr);
    cairo_translate(cr, box.x, box.y);
    cairo_scale(cr, scale, scale);
    Frame frame;
    frame.right = unitsWide - rightGap;
    // The plot area takes what the axis and the legend leave, but never
    // less than a few grid lines.
    frame.bottom = std::max(plotTop + 120, box.height / scale - axisBelow - legendHeight(plot) - legendGap);
    // The range must be set before the first helper runs, as y() depends on it.
    frame.range = plotRange(plot);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    axes(cr, frame, plot);
    // Two passes over the curves put the faint ones underneath, whatever their order in the plot.
    for (const bool faint : {true, false}) {
        for (const Curve& each : plot.curves) {
            if (each.faint == faint) {
                curve(cr, frame, each);
            }
        }
    }
    // Drawn after the curves, so that its white halo covers those running behind it.
    zeroLabel(cr, frame, plot);
    legend(cr, frame, plot);
    cairo_restore(cr);
}

}  // namespace scalelist::book
