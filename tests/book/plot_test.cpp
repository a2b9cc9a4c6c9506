// The curve picture's description and its cairo drawing.

#include "plot/plot.h"
#include "book/plot_cairo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace scalelist::book {
namespace {

using namespace scalelist::plot;

// Tones count from 1 and land at index tone - 1, so tone 0 would wrap to a huge index. Tones that
// are not listed keep the value a new Curve gives them.
Curve curveOf(std::initializer_list<std::pair<int, double>> points, bool faint = false)
{
    Curve curve;
    for (const auto& [tone, ht] : points) {
        curve.values[static_cast<std::size_t>(tone - 1)] = ht;
    }
    curve.faint = faint;
    curve.label = "Kurve";
    return curve;
}

TEST(PlotRange, SixEitherWayWidenedToTheDataUpToTwelve)
{
    struct Case {
        std::vector<double> values;
        double low, high, step;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The axis ends move outwards in even steps: 7.6 gives 8 and still a step of 1, while 8.2
    // gives 10 and a step of 2. -13 and ±40 stop at 12. NaN and the infinities must not widen
    // anything, so they give the same range as no values at all.
    for (const Case& c : std::vector<Case>{{{}, -6, 6, 1},
                                           {{5.9, -5.9}, -6, 6, 1},
                                           {{7.6}, -6, 8, 1},
                                           {{8.2}, -6, 10, 2},
                                           {{-7.5, 7.5}, -8, 8, 2},
                                           {{-13}, -12, 6, 2},
                                           {{40, -40}, -12, 12, 2},
                                           {{nan, inf, -inf}, -6, 6, 1}}) {
        Plot plot;
        Curve curve;
        // The values fill the curve from tone 1 up; only their size matters to the range, not the
        // tone they stand at.
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            curve.values[i] = c.values[i];
        }
        plot.curves.push_back(curve);
        const PlotRange range = plotRange(plot);
        EXPECT_EQ(range.low, c.low) << testing::PrintToString(c.values);
        EXPECT_EQ(range.high, c.high) << testing::PrintToString(c.values);
        EXPECT_EQ(range.step, c.step) << testing::PrintToString(c.values);
    }
}

TEST(CurveStyle, AnyTwoOfTwelveDifferInTwoOfGreyDashAndMarker)
{
    for (std::size_t a = 0; a < 12; ++a) {
        for (std::size_t b = a + 1; b < 12; ++b) {
            const CurveStyle x = curveStyle(a);
            const CurveStyle y = curveStyle(b);
            // Each comparison counts as 0 or 1, so the sum is how many of the three features
            // differ. With a difference in two, a pair can still be told apart when one feature is
            // lost, such as the colour in a grey print.
            const int differ = (x.grey != y.grey) + (x.dash != y.dash) + (x.marker != y.marker);
            EXPECT_GE(differ, 2) << a << " and " << b;
        }
    }
    EXPECT_EQ(curveStyle(0).marker, Marker::circle);
    EXPECT_EQ(curveStyle(4).grey, 1u);
    EXPECT_EQ(curveStyle(4).dash, 1u);
    EXPECT_EQ(curveStyle(4).marker, Marker::triangle);
    // The colour table is indexed by grey first and dash second, so style 4 reads entry [1][1].
    EXPECT_EQ(curveColours[curveStyle(4).grey][curveStyle(4).dash], "#c04e00");
}

TEST(Legend, TheShownCurvesTheFaintOnesOnceAndTheNoteWhenAPointIsBeyond)
{
    Plot plot;
    plot.faintLabel = "die anderen Register des Werks";
    // Both faint curves share one entry, which comes after the shown curve although they stand
    // before it in the plot. 13 lies beyond the limit of 12 and brings the note as the last entry.
    plot.curves = {curveOf({{1, 0.5}}, true), curveOf({{1, 14}}, true), curveOf({{1, 1}, {2, 13}})};
    plot.curves[2].label = "Prinzipal 8\u2032";
    const std::vector<LegendEntry> entries = legendEntries(plot);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].label, "Prinzipal 8\u2032");
    EXPECT_TRUE(entries[0].style.has_value());
    EXPECT_EQ(entries[1].label, "die anderen Register des Werks");
    EXPECT_FALSE(entries[1].style.has_value());
    EXPECT_TRUE(entries[2].beyond);
    EXPECT_EQ(entries[2].label, "außerhalb ±12\u00a0HT: am Rand gezeichnet, die Spitze zeigt hinaus");

    // A curve without a point has its entry, but no swatch.
    plot.curves.push_back(curveOf({}));
    plot.curves.back().label = "Mixtur";
    const std::vector<LegendEntry> withEmpty = legendEntries(plot);
    ASSERT_EQ(withEmpty.size(), 4u);
    EXPECT_EQ(withEmpty[1].label, "Mixtur");
    // Neither a curve without points nor the faint entry has a style, so the faint flag is what
    // tells the two apart.
    EXPECT_FALSE(withEmpty[1].style.has_value());
    EXPECT_FALSE(withEmpty[1].faint);
    EXPECT_TRUE(withEmpty[2].faint);

    // This takes away Mixtur and Prinzipal and leaves the two faint curves. Without a faint label
    // they get no entry, and the point at 14 on one of them brings no note.
    plot.curves.pop_back();
    plot.curves.pop_back();
    plot.faintLabel.clear();
    EXPECT_TRUE(legendEntries(plot).empty());
}

TEST(PlotFigure, TheLegendRowsAddToTheHeight)
{
    Plot plot;
    // A plot without curves has no legend rows, so the difference below is the rows' share alone:
    // 25 points at this width.
    const double empty = plotFigureHeight(plot, 482);
    for (int i = 0; i < 3; ++i) {
        plot.curves.push_back(curveOf({{1, 1}}));
    }
    // Three entries in two columns: two rows of 25 units at half a point each.
    EXPECT_NEAR(plotFigureHeight(plot, 482) - empty, 2 * 25 * 482.0 / 964, 1e-9);
}

// Whatever the data, drawing ends and leaves the context as it was.
TEST(PlotDrawing, TakesAnyDataAndAnyBox)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 300, 200);
    cairo_t* cr = cairo_create(surface);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<Plot> plots(4);
    // NaN, values far outside the range and tone 60, the last one, meet in a single curve;
    // plots[0] stays empty.
    plots[1].curves = {curveOf({{1, nan}, {2, 1e300}, {3, -1e300}, {60, 0}})};
    // Fourteen curves go past the twelve styles compared above, so curveStyle must also take 12
    // and 13. Every second curve is faint, and the last value, 13, lies beyond the range.
    for (std::size_t i = 0; i < 14; ++i) {
        plots[2].curves.push_back(curveOf({{static_cast<int>(i) + 1, static_cast<double>(i)}}, i % 2 == 0));
        plots[2].curves.back().style = curveStyle(i);
    }
    plots[3].zeroLabel = std::string(10000, 'x');
    for (const Plot& plot : plots) {
        // The boxes are the whole surface, one without any area, and a narrow one far taller than
        // the surface.
        for (const Box& box : {Box{0, 0, 300, 200}, Box{10, 10, 0, 0}, Box{0, 0, 5, 5000}}) {
            // The shift gives the context a state of its own to lose: if drawPlot left a
            // translation behind, the origin would no longer map to (1, 2).
            cairo_translate(cr, 1, 2);
            drawPlot(cr, box, plot);
            double x = 0;
            double y = 0;
            cairo_user_to_device(cr, &x, &y);
            EXPECT_EQ(x, 1);
            EXPECT_EQ(y, 2);
            // Without this reset the shifts would add up, and the second box would find the origin
            // at (2, 4).
            cairo_identity_matrix(cr);
            // A cairo context keeps its error once it has one, so a single check here covers the
            // calls made before it.
            EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace
}  // namespace scalelist::book
