/*
 * Tests the SVG picture of scale lists on two levels. The first builds analyses by hand from given
 * deviations, passes them to svgPage and compares cut-out pieces of the returned text with exact
 * expected strings, so coordinates, colours and wording are all fixed here. The second writes list
 * files into a scratch directory, runs the whole program with --svg and checks exit status, both
 * output streams and the files left behind. The program tests make that directory the current one,
 * which is state of the whole process. A change of layout in the writer therefore shows up as
 * changed numbers in many of the expected strings.
 */
#include "analysis/write/svg.h"
#include "analysis/run/analyse.h"
#include "analysis/write/svg_output.h"

#include "analyse_run.h"
#include "stored_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace scalelist::testing {
namespace {

namespace fs = std::filesystem;

// A list as the picture takes it: its title and the deviations in HT per
// tone, given, not computed.
struct Drawn {
    // The defaults make one ordinary list, so a test names just what it varies. Designated
    // initialisers must follow the order of declaration, so moving a field breaks the tests that
    // set it together with others.
    std::string organ = "Dom";
    std::string division = "HW";
    std::string stop = "Prinzipal";
    std::string footage = "8";
    // Keyed by the tone counted from 1. A tone left out has no deviation, which is not the same as
    // a deviation of 0: the first breaks the curve, the second draws a point.
    std::map<int, double> ht;
    // With false the analysis gets no footage, as for a text such as "4-5f". With true it gets 8
    // whatever the text in `footage` says; the text only appears in the label.
    bool footageRead = true;
    std::string date = "03.07.00";
};

// Owns the lists and the analyses that point at them, so a Page has to outlive the use of its
// analyses.
struct Page {
    explicit Page(const std::vector<Drawn>& drawn)
    {
        for (const Drawn& d : drawn) {
            // The reference stays good while later lists are added, because growing a deque at its
            // end does not move the elements already in it.
            StoredList& list = stored.emplace_back();
            // Filled by position: organ, stop, footage, division, date. That is not the order in
            // Drawn, and since all five are strings a swap would compile and only show in the
            // labels.
            list.title = {d.organ, d.stop, d.footage, d.division, d.date};
            list.firstTone = 1;
            ListAnalysis analysis;
            analysis.list = &list;
            analysis.source = "dom.txt";
            if (d.footageRead) {
                analysis.footage = 8;
            }
            for (const auto& [tone, ht] : d.ht) {
                // Tone 1 goes to index 0. A tone below 1 would become a huge index in the cast, so
                // the maps must start at 1.
                analysis.deviations[static_cast<std::size_t>(tone - 1)] = ht;
            }
            lists.push_back(analysis);
        }
    }
    // Without arguments the page carries no page note and is drawn against the Normalmensur.
    std::string svg(const PageNumbering& numbering = {}, const PictureBasis& basis = {}) const
    {
        return svgPage(lists, numbering, basis);
    }
    // A deque and not a vector: the analyses keep the addresses of these elements, and a growing
    // vector would move them away.
    std::deque<StoredList> stored;
    std::vector<ListAnalysis> lists;
};

// From `start` up to and with the first `end` after it; "" when missing.
std::string element(const std::string& svg, const std::string& start, const std::string& end = "</g>\n")
{
    const auto from = svg.find(start);
    if (from == std::string::npos) {
        return "";
    }
    // The line break in the default end matters. Groups nested inside a line close with "</g>"
    // followed by more markup, so the search passes over them and stops at the group that ends the
    // line.
    const auto to = svg.find(end, from);
    return to == std::string::npos ? "" : svg.substr(from, to + end.size() - from);
}

// The same deviation for the tones first to last, both included; by default for 60 tones, which
// gives a level curve without gaps.
std::map<int, double> flat(double ht, int first = 1, int last = 60)
{
    std::map<int, double> out;
    for (int tone = first; tone <= last; ++tone) {
        out[tone] = ht;
    }
    return out;
}

// The page of one or two lists on ±6 HT: heading and organ one line each,
// so the plot runs from y 99 to 619, 43.33 units per HT with 0 at 359;
// tone t stands at x 100 + (t - 0.5) * 17.5; the legend starts at 705.
TEST(Svg, ACurveIsBrokenWhereATonesHasNoDeviation)
{
    // Tones 4 and 7 are missing, so the curve falls into 1-3, 5-6 and 8. Tone 3 at +2 HT stands at
    // x 100 + 2.5 * 17.5 = 143.75 and y 359 - 2 * 43.33 = 272.3. Tone 8 has no neighbour: it gets
    // its marker but no polyline.
    const Page page({{.ht = {{1, 0}, {2, 1}, {3, 2}, {5, -1}, {6, -2}, {8, 1}}}});
    const std::string svg = page.svg();
    EXPECT_EQ(element(svg, "<g id=\"liste-1\""),
              "<g id=\"liste-1\" class=\"kurve\" stroke=\"#000000\" fill=\"#000000\">"
              "<polyline fill=\"none\" stroke-width=\"2.5\" stroke-linejoin=\"round\" "
              "points=\"108.8,359.0 126.3,315.7 143.8,272.3\"/>"
              "<polyline fill=\"none\" stroke-width=\"2.5\" stroke-linejoin=\"round\" "
              "points=\"178.8,402.3 196.3,445.7\"/>"
              "<use href=\"#kreis\" x=\"108.8\" y=\"359.0\"/><use href=\"#kreis\" x=\"126.3\" y=\"315.7\"/>"
              "<use href=\"#kreis\" x=\"143.8\" y=\"272.3\"/><use href=\"#kreis\" x=\"178.8\" y=\"402.3\"/>"
              "<use href=\"#kreis\" x=\"196.3\" y=\"445.7\"/><use href=\"#kreis\" x=\"231.3\" y=\"315.7\"/>"
              "</g>\n");
}

TEST(Svg, TheLegendOfASmallPageHasItsEntriesAndNothingElse)
{
    // The second and third list have no curve for different reasons, an unreadable footage and no
    // deviation at all, and the legend has to name the right one for each.
    const Page page({{.ht = flat(0)},
                     {.division = "SW", .stop = "Mixtur", .footage = "4-5f", .ht = {}, .footageRead = false},
                     {.stop = "Leer", .ht = {}}});
    const std::string svg = page.svg();
    // Two entries in the first column, one in the second.
    EXPECT_EQ(element(svg, "<g class=\"legende\""),
              "<g class=\"legende\" font-size=\"14.0\" fill=\"#202020\">\n"
              "<g id=\"legende-1\"><g class=\"muster\" stroke=\"#000000\" fill=\"#000000\">"
              "<line x1=\"100.0\" y1=\"705.0\" x2=\"136.0\" y2=\"705.0\" fill=\"none\" stroke-width=\"2.5\"/>"
              "<use href=\"#kreis\" x=\"118.0\" y=\"705.0\"/></g>"
              "<text x=\"146.0\" y=\"710.0\">Dom, HW: Prinzipal 8'</text></g>\n");
    EXPECT_EQ(
        element(svg, "<g id=\"legende-2\">", "</g>\n"),
        "<g id=\"legende-2\"><text x=\"146.0\" y=\"735.0\">Dom, SW: Mixtur 4-5f' –\u00a0keine Kurve: Fußzahl "
        "&quot;4-5f&quot; nicht</text><text x=\"146.0\" y=\"753.0\">lesbar</text></g>\n");
    // The longer end also takes in the close of the whole legend, which proves that the third
    // entry is the last thing in it.
    EXPECT_EQ(
        element(svg, "<g id=\"legende-3\">", "</g>\n</g>\n"),
        "<g id=\"legende-3\"><text x=\"671.0\" y=\"710.0\">Dom, HW: Leer 8' –\u00a0keine Kurve: kein Ton mit "
        "einer</text><text x=\"671.0\" y=\"728.0\">Abweichung</text></g>\n</g>\n");
    // The lists without a figure are not drawn, and nothing stands below the legend.
    EXPECT_EQ(svg.find("id=\"liste-2\""), std::string::npos);
    EXPECT_EQ(svg.find("id=\"liste-3\""), std::string::npos);
    // Everything after the last entry is fixed too, so an extra note below the legend would fail
    // here.
    EXPECT_TRUE(svg.ends_with("Abweichung</text></g>\n</g>\n</svg>\n"));
}

// Two lists of one stop, the old and the restored one, are told apart by
// their dates; a list of another stop keeps its entry without one.
TEST(Svg, TheLegendGivesTheDateWhereTwoListsAreOfOneStop)
{
    // The first two lists agree in organ, division, stop and footage and differ in the date alone;
    // the third differs in stop and footage.
    const Page page({{.ht = flat(0)},
                     {.ht = flat(-1), .date = "04.11.26"},
                     {.stop = "Oktave", .footage = "4", .ht = flat(1)}});
    const std::string svg = page.svg();
    // Cuts off the sample and keeps the text from the last "<text", so it suits labels of one
    // line. For a missing entry substr throws, which fails the test instead of comparing an empty
    // text.
    const auto label = [&](int entry) {
        const std::string whole = element(svg, "<g id=\"legende-" + std::to_string(entry) + "\">", "</g>\n");
        return whole.substr(whole.rfind("<text"));
    };
    EXPECT_EQ(label(1), "<text x=\"146.0\" y=\"710.0\">Dom, HW: Prinzipal 8' (03.07.00)</text></g>\n");
    EXPECT_EQ(label(2), "<text x=\"146.0\" y=\"735.0\">Dom, HW: Prinzipal 8' (04.11.26)</text></g>\n");
    EXPECT_EQ(label(3), "<text x=\"671.0\" y=\"710.0\">Dom, HW: Oktave 4'</text></g>\n");
}

TEST(Svg, DashedCurveAndItsLegendSampleAlike)
{
    // Five entries fill the columns as three and two, so number 4 stands at the top of the second
    // column, at x 625.
    std::vector<Drawn> drawn(5, Drawn{.ht = {{1, 0}, {2, 0}}});
    // A stop of its own keeps the date out of the fourth label; the other four lists are of one
    // stop.
    drawn[3].stop = "Vierte";
    const std::string svg = Page(drawn).svg();
    // The fourth list: grey 0, dash "10 5", open square; entry 4 opens the second column.
    EXPECT_EQ(
        element(svg, "<g id=\"liste-4\""),
        "<g id=\"liste-4\" class=\"kurve\" stroke=\"#141c5a\" fill=\"#141c5a\">"
        "<polyline fill=\"none\" stroke-width=\"2.5\" stroke-dasharray=\"10 5\" stroke-linejoin=\"round\" "
        "points=\"108.8,359.0 126.3,359.0\"/>"
        "<use href=\"#quadrat\" x=\"108.8\" y=\"359.0\"/><use href=\"#quadrat\" x=\"126.3\" y=\"359.0\"/>"
        "</g>\n");
    // The sample repeats colour, dash and marker of the curve. Its line is 36 long with the marker
    // in the middle: 625 + 18 = 643.
    EXPECT_EQ(element(svg, "<g id=\"legende-4\">", "</text></g>\n"),
              "<g id=\"legende-4\"><g class=\"muster\" stroke=\"#141c5a\" fill=\"#141c5a\">"
              "<line x1=\"625.0\" y1=\"705.0\" x2=\"661.0\" y2=\"705.0\" fill=\"none\" stroke-width=\"2.5\" "
              "stroke-dasharray=\"10 5\"/><use href=\"#quadrat\" x=\"643.0\" y=\"705.0\"/></g>"
              "<text x=\"671.0\" y=\"710.0\">Dom, HW: Vierte 8'</text></g>\n");
}

// What tells one curve from another, as read back from the SVG text. The defaulted comparison lets
// whole maps of styles be compared at once.
struct Style {
    std::string colour;
    // Empty for a solid line, because an optional group that took no part in the match converts to
    // an empty string.
    std::string dash;
    // The id of the symbol, without the "#" of the reference.
    std::string marker;
    bool operator==(const Style&) const = default;
};

// Reads the styles of twelve curves and of their legend samples out of one page, compares them by
// number and then compares the curves pair by pair. Twelve lists fill one page.
TEST(Svg, EveryCurveLooksLikeItsLegendSampleAndTwelveDifferInTwoWays)
{
    std::vector<Drawn> drawn;
    for (int n = 0; n < 12; ++n) {
        // The deviations run from -6 to +5 and so stay within the axis. A value beyond it would
        // get an edge marker in place of the curve's own and spoil the comparison.
        drawn.push_back({.stop = "Register " + std::to_string(n + 1), .ht = flat(n - 6.0, 1, 3)});
    }
    const std::string svg = Page(drawn).svg();
    // The \2 demands that fill and stroke have the same colour. Only the first polyline and the
    // first marker of a curve are read. The raw strings need the delimiter "re" because the
    // pattern itself contains a closing bracket followed by a quote.
    const std::regex curve(R"re(<g id="liste-(\d+)" class="kurve" stroke="(#[0-9a-f]{6})" fill="\2">)re"
                           R"re(<polyline fill="none" stroke-width="2.5"(?: stroke-dasharray="([^"]+)")?)re"
                           R"re( stroke-linejoin="round" points="[^"]+"/><use href="#(\w+)")re");
    // Captures the same four things in the same order as the pattern for the curves, so that one
    // loop can read both.
    const std::regex sample(
        R"re(<g id="legende-(\d+)"><g class="muster" stroke="(#[0-9a-f]{6})" fill="\2">)re"
        R"re(<line [^>]* stroke-width="2.5"(?: stroke-dasharray="([^"]+)")?/>)re"
        R"re(<use href="#(\w+)")re");
    std::map<int, Style> curves;
    std::map<int, Style> samples;
    for (auto [found, into] : {std::pair{&curve, &curves}, std::pair{&sample, &samples}}) {
        // A default-constructed iterator marks the end of the matches.
        for (std::sregex_iterator m(svg.begin(), svg.end(), *found), end; m != end; ++m) {
            (*into)[std::stoi((*m)[1])] = {(*m)[2], (*m)[3], (*m)[4]};
        }
    }
    // Stops the test on a wrong count. Otherwise two empty maps would compare equal, and the
    // indexing below would add empty styles.
    ASSERT_EQ(curves.size(), 12U);
    EXPECT_EQ(curves, samples);
    std::set<std::string> colours;
    for (int a = 1; a <= 12; ++a) {
        colours.insert(curves[a].colour);
        // Starts at a + 1, so each of the 66 pairs is compared once.
        for (int b = a + 1; b <= 12; ++b) {
            // The grey is measured on the rendered picture (analyse_svg_test.sh); here the
            // other two must not both be alike.
            EXPECT_TRUE(curves[a].dash != curves[b].dash || curves[a].marker != curves[b].marker)
                << a << " " << b;
        }
    }
    // All colours differ, and by the loop above dash or marker differs as well: that makes the two
    // ways for any pair.
    EXPECT_EQ(colours.size(), 12U);
}

TEST(Svg, AWrongFigureStaysAtTheEdgeAndIsNamed)
{
    // 9999,9 mm where 155,5 stands is 96 HT wider; the axis goes to +12 and no further.
    const Page page(
        {{.ht = flat(0)}, {.stop = "Oktave", .footage = "4", .ht = {{1, 96.2}, {2, 0.0}, {3, 0.5}}}});
    // The lower end stays at -6 although the upper one moves, so the zero line leaves the middle
    // of the plot.
    const std::string svg = page.svg();
    // -6 .. +12 in steps of 2: 520 / 18 units per HT, 0 at 619 - 6 * 28.89 = 445.7.
    EXPECT_EQ(element(svg, "<g class=\"skala\""),
              "<g class=\"skala\" font-size=\"15\" text-anchor=\"end\" fill=\"#202020\">"
              "<text x=\"92.0\" y=\"624.0\">−6</text><text x=\"92.0\" y=\"566.2\">−4</text>"
              "<text x=\"92.0\" y=\"508.4\">−2</text><text x=\"92.0\" y=\"450.7\">0</text>"
              "<text x=\"92.0\" y=\"392.9\">+2</text><text x=\"92.0\" y=\"335.1\">+4</text>"
              "<text x=\"92.0\" y=\"277.3\">+6</text><text x=\"92.0\" y=\"219.6\">+8</text>"
              "<text x=\"92.0\" y=\"161.8\">+10</text><text x=\"92.0\" y=\"104.0\">+12</text></g>\n");
    // Tone 1 at 96.2 HT is drawn at the upper edge, y 99, with the marker "oben" in place of the
    // square. The other points keep their true height: 0.5 HT is 445.7 - 14.4 = 431.2.
    EXPECT_EQ(element(svg, "<g id=\"liste-2\""),
              "<g id=\"liste-2\" class=\"kurve\" stroke=\"#0072b2\" fill=\"#0072b2\">"
              "<polyline fill=\"none\" stroke-width=\"2.5\" stroke-linejoin=\"round\" "
              "points=\"108.8,99.0 126.3,445.7 143.8,431.2\"/>"
              "<use href=\"#oben\" x=\"108.8\" y=\"99.0\"/><use href=\"#quadrat\" x=\"126.3\" y=\"445.7\"/>"
              "<use href=\"#quadrat\" x=\"143.8\" y=\"431.2\"/></g>\n");
    // The label counts the tones drawn at the edge, so the reader learns which list has them.
    EXPECT_NE(svg.find("<text x=\"671.0\" y=\"710.0\">Dom, HW: Oktave 4' –\u00a01\u00a0Ton außerhalb "
                       "±12\u00a0HT</text>"),
              std::string::npos);
    // The edge marker is explained once below the entries, in a neutral grey because it belongs to
    // no single curve.
    EXPECT_EQ(element(svg, "<g id=\"legende-rand\">", "</g>\n"),
              "<g id=\"legende-rand\"><g stroke=\"#404040\"><use href=\"#oben\" x=\"118.0\" y=\"732.0\"/></g>"
              "<text x=\"146.0\" y=\"735.0\">außerhalb ±12\u00a0HT: am Rand gezeichnet, die Spitze zeigt "
              "hinaus</text></g>\n");
    // -12 .. +6: 0 at 619 - 12 * 28.89 = 272.3.
    const std::string below = Page({{.ht = {{1, -30}, {2, 0}}}}).svg();
    // The same downwards: the point sits on the lower edge, y 619, and gets the marker "unten".
    EXPECT_NE(
        below.find("points=\"108.8,619.0 126.3,272.3\"/><use href=\"#unten\" x=\"108.8\" y=\"619.0\"/>"),
        std::string::npos);
    EXPECT_NE(below.find(">Dom, HW: Prinzipal 8' –\u00a01\u00a0Ton außerhalb ±12\u00a0HT</text>"),
              std::string::npos);
}

TEST(Svg, TheAxisIsSixHalfTonesAndWidensToTheDataOnly)
{
    // Lowest and highest deviation of a two-tone list, with the labels expected at both ends of
    // the axis.
    struct Case {
        const char* name;
        double lowest;
        double highest;
        const char* bottomLabel;
        const char* topLabel;
    };
    // Each end moves on its own: -7.5 widens the lower one to -8 while +1 leaves the upper one at
    // +6. With -7 and 9.5 the ends go out to the next even number, -8 and +10. Beyond 12 the axis
    // stays put.
    const std::vector<Case> cases{
        {"within", -2.5, 3.1, "−6", "+6"},
        {"wider", -7.5, 1, "−8", "+6"},
        {"steps of two", -7, 9.5, "−8", "+10"},
        {"at most twelve", -40, 200, "−12", "+12"},
    };
    for (const Case& c : cases) {
        const std::string svg = Page({{.ht = {{1, c.lowest}, {2, c.highest}}}}).svg();
        const std::string scale = element(svg, "<g class=\"skala\"");
        // The x of 92.0 is that of the scale labels. They are written from the bottom up, so the
        // first match is the lower end.
        const std::regex label(R"re(<text x="92.0" y="[\d.]+">([^<]+)</text>)re");
        std::vector<std::string> labels;
        for (std::sregex_iterator m(scale.begin(), scale.end(), label), end; m != end; ++m) {
            labels.push_back((*m)[1]);
        }
        // front() and back() need at least one element, so an empty result must stop the test
        // here.
        ASSERT_FALSE(labels.empty()) << c.name;
        EXPECT_EQ(labels.front(), c.bottomLabel) << c.name;
        EXPECT_EQ(labels.back(), c.topLabel) << c.name;
    }
}

TEST(Svg, TheTitleNamesTheOrgansAndDates)
{
    // Two lists share organ and date: both are named once, and the word is the singular "Orgel".
    const Page one({{.ht = flat(0)}, {.stop = "Oktave", .ht = flat(0)}});
    EXPECT_EQ(
        element(one.svg(), "<g class=\"titel\""),
        "<g class=\"titel\" fill=\"#202020\"><g font-size=\"20.0\"><text x=\"100.0\" y=\"40.0\">Mensuren im "
        "Vergleich zur Normalmensur (155,5 mm bei 8' C, halbiert auf dem 17. Ton)</text></g>"
        "<g font-size=\"16.0\"><text x=\"100.0\" y=\"66.0\">Orgel: Dom, 03.07.00</text></g></g>\n");
    // The organs come in the order of their first list, each with its dates joined by "und". The
    // second and fourth list are alike in organ and date and add nothing twice. The "&" must come
    // out escaped.
    const Page several({{.organ = "St. Marien", .ht = flat(0)},
                        {.organ = "Dom & Kapelle", .ht = flat(0), .date = "05.08.01"},
                        {.organ = "St. Marien", .ht = flat(0), .date = "12.11.02"},
                        {.organ = "Dom & Kapelle", .ht = flat(0), .date = "05.08.01"}});
    const std::string svg = several.svg();
    EXPECT_NE(svg.find(">Orgeln: St. Marien, 03.07.00 und 12.11.02; Dom &amp; Kapelle, 05.08.01</text>"),
              std::string::npos);
    // The title element for the viewer joins the heading and the line of organs into one text.
    EXPECT_NE(
        svg.find("<title>Mensuren im Vergleich zur Normalmensur (155,5 mm bei 8' C, halbiert auf dem 17. "
                 "Ton) – Orgeln: St. Marien, 03.07.00 und 12.11.02; Dom &amp; Kapelle, 05.08.01</title>"),
        std::string::npos);
}

TEST(Svg, TheBaselineIsAParameter)
{
    // The first text is the one written inside the plot, the second replaces the heading.
    const PictureBasis reference{"gegen Prinzipal 8' (HW)", "Mensuren gegen Prinzipal 8' (HW)"};
    const std::string svg = Page({{.ht = flat(0)}}).svg({}, reference);
    EXPECT_NE(svg.find("paint-order=\"stroke\">gegen Prinzipal 8' (HW)</text>"), std::string::npos);
    EXPECT_NE(svg.find("<text x=\"100.0\" y=\"40.0\">Mensuren gegen Prinzipal 8' (HW)</text>"),
              std::string::npos);
    // No trace of the standard wording may stay when another basis is given, neither in the
    // heading nor in the title element.
    EXPECT_EQ(svg.find("Normalmensur"), std::string::npos);
}

TEST(Svg, LongLabelsWrapInTheirColumnUncut)
{
    const std::string organ = "Evangelisch-Lutherische Stadt- und Hauptkirche St. Johannis zu Wunsiedel";
    // Two long organ names take one title line each. That is one line more than usual, so the
    // legend sample moves from y 705 to 726 and its text from 710 to 731.
    const Page page({{.organ = organ, .division = "Oberwerk", .stop = "Prinzipal", .ht = flat(0)},
                     {.organ = std::string(50, 'O'), .ht = flat(1)}});
    const std::string svg = page.svg();
    // The organs take two lines above the plot: everything 21 lower.
    EXPECT_NE(svg.find("<text x=\"100.0\" y=\"87.0\">" + std::string(50, 'O') + ", 03.07.00</text>"),
              std::string::npos)
        << element(svg, "<g class=\"titel\"");
    EXPECT_EQ(element(svg, "<g id=\"legende-1\">"),
              "<g id=\"legende-1\"><g class=\"muster\" stroke=\"#000000\" fill=\"#000000\">"
              "<line x1=\"100.0\" y1=\"726.0\" x2=\"136.0\" y2=\"726.0\" fill=\"none\" stroke-width=\"2.5\"/>"
              "<use href=\"#kreis\" x=\"118.0\" y=\"726.0\"/></g>"
              "<text x=\"146.0\" y=\"731.0\">Evangelisch-Lutherische Stadt- und Hauptkirche St.</text>"
              "<text x=\"146.0\" y=\"749.0\">Johannis zu Wunsiedel, Oberwerk: Prinzipal 8'</text></g>\n");
    // A word wider than the column goes on in the next line.
    EXPECT_NE(svg.find("<text x=\"671.0\" y=\"731.0\">" + std::string(40, 'O') +
                       "</text><text x=\"671.0\" y=\"749.0\">" + std::string(10, 'O') +
                       ", HW: Prinzipal 8'</text>"),
              std::string::npos);
}

// The note depends on the place of the page: none without numbering, the other pages on the first
// one, and only a pointer back to the first on a later one.
TEST(Svg, PageNotes)
{
    const Page page({{.ht = flat(0)}});
    EXPECT_EQ(page.svg().find("class=\"seiten\""), std::string::npos);
    // The numbering gives page, count of pages and name of the first page. Two further pages are
    // named one by one.
    EXPECT_NE(
        page.svg({1, 3, "bild.svg"})
            .find(
                "<text x=\"100.0\" y=\"745.0\">Seite 1 von 3; weitere Seiten: bild-2.svg, bild-3.svg</text>"),
        std::string::npos);
    // Nineteen further pages would be too many to name, so they become a span. The ending keeps
    // the case in which it was given.
    EXPECT_NE(
        page.svg({1, 20, "Bild.SVG"}).find(">Seite 1 von 20; weitere Seiten: Bild-2.SVG bis Bild-20.SVG<"),
        std::string::npos);
    // A later page does not state the count, so 0 will do for it here.
    EXPECT_NE(page.svg({4, 0, "bild.svg"}).find(">Seite 4 zu bild.svg</text>"), std::string::npos);
}

TEST(Svg, NoListsStillAPicture)
{
    // No list at all still gives a complete document, with a sentence in place of curves and
    // legend.
    const std::string svg = svgPage({});
    EXPECT_NE(svg.find("<text x=\"100.0\" y=\"689.0\">keine Mensurliste gelesen</text>"), std::string::npos);
    EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

TEST(Svg, Names)
{
    // The ending counts in any mix of case but has to be the last thing in the name, dot included:
    // "svg" alone is no ending.
    EXPECT_TRUE(hasSvgEnding("bild.svg"));
    EXPECT_TRUE(hasSvgEnding("B.SvG"));
    EXPECT_FALSE(hasSvgEnding("bild.svgz"));
    EXPECT_FALSE(hasSvgEnding("Stadtkir.TXT"));
    EXPECT_FALSE(hasSvgEnding("svg"));
    EXPECT_EQ(pageFileName("bild.svg", 2), "bild-2.svg");
    // The number goes before the last ending; the dot in the directory name is left alone.
    EXPECT_EQ(pageFileName("a/b.c/Bild.SVG", 13), "a/b.c/Bild-13.SVG");
}

// --- the program with --svg --------------------------------------------

// Run in the directory, so that the files are named as a user names them.
class SvgRun : public ScratchDirectoryTest {
protected:
    // The current directory belongs to the process, not to the test, so tests of this class must
    // not run at the same time in one process.
    SvgRun() { fs::current_path(dir); }
    // Runs before the destructor of the base class, so the process has already left the directory
    // when the base is done with it.
    ~SvgRun() override { fs::current_path(fs::temp_directory_path()); }

    // Writes through the base class and returns the bare name, which is enough because the
    // directory is the current one.
    std::string file(const std::string& name, const std::string& bytes)
    {
        // The qualified name is needed: this method hides the one of the base, and a plain call
        // would call itself.
        ScratchDirectoryTest::file(name, bytes);
        return name;
    }

    // Every file of the directory with its bytes.
    std::map<std::string, std::string> everything() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(dir)) {
            // A link is recorded by its target and not followed. So a link to a missing file can
            // be recorded too, and a link replaced by a plain file shows up as a difference.
            files[entry.path().filename().string()] = fs::is_symlink(entry.symlink_status())
                                                          ? "-> " + fs::read_symlink(entry.path()).string()
                                                          : contents(entry.path());
        }
        return files;
    }

    // Makes `count` lists that differ only in the number of the stop, from "Register 1" on, so a
    // label tells which list it came from.
    static std::vector<TypedList> stops(int count)
    {
        std::vector<TypedList> lists;
        for (int n = 1; n <= count; ++n) {
            // Two tones are enough for a curve. 155.5 is the Normalmensur at tone 1; halved every
            // 16 tones it is 155.5 / 2^(59/16), about 12.07, at tone 60, so both deviations stay
            // near 0.
            lists.push_back({"Dom", "HW", "Register " + std::to_string(n), "8", {{1, 155.5F}, {60, 12.04F}}});
        }
        return lists;
    }

    const TypedList prinzipal{"Dom", "HW", "Prinzipal", "8", {{1, 155.5F}, {60, 12.04F}}};
    // Its footage cannot be read, so the list gets a legend entry but no curve.
    const TypedList mixtur{"Dom", "HW", "Mixtur", "4-5f", {{1, 100}, {13, 55}}};
};

TEST_F(SvgRun, NothingIsReadOrWrittenWhereThePictureWouldReplaceAList)
{
    // One valid list under several names, so a refusal below comes from the names and not from the
    // contents.
    const std::string lists = storedFile({prinzipal});
    file("Stadtkir.TXT", lists);
    file("Dom.TXT", lists);
    file("liste.svg", lists);
    file("bild-2.svg", lists);
    // Looks like a page name, but pages are numbered without a leading zero.
    file("bild-02.svg", "kein Bild");
    // Gets a second name, alt.TXT, below. Page 3 of alt.svg would therefore overwrite an input
    // whose name looks unrelated.
    file("alt-3.svg", "ein altes Bild");
    fs::create_directory(dir / "unter");
    fs::create_symlink("Stadtkir.TXT", dir / "zeiger.svg");
    // Points to a file that does not exist yet. Writing neu.svg would create the very file that
    // the input name leads to.
    fs::create_symlink("neu.svg", dir / "vorlaeufig.TXT");
    // Both names are one file on the disk, which comparing paths cannot reveal.
    fs::create_hard_link(dir / "Dom.TXT", dir / "hart.svg");
    fs::create_hard_link(dir / "alt-3.svg", dir / "alt.TXT");
    // The end of the message where a name is refused; errors in the use of the options end with
    // the hint to --help instead.
    const std::string nothing = "; keine Datei gelesen oder geschrieben\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    // In order: a wrong ending, the same file by equal name, by another spelling, by symbolic
    // link, by hard link and by a name not yet existing, then a further page as input, and last
    // two misuses of the options.
    const std::vector<Case> cases{
        {{"--svg", "Stadtkir.TXT", "Dom.TXT"},
         "der Name des Bildes (--svg Stadtkir.TXT) endet nicht auf .svg"},
        {{"Dom.TXT", "--svg=bild.svgz"}, "der Name des Bildes (--svg bild.svgz) endet nicht auf .svg"},
        {{"--svg", "liste.svg", "liste.svg"},
         "das Bild (--svg liste.svg) wäre die Eingabedatei \"liste.svg\""},
        {{"Dom.TXT", "unter/../liste.svg", "--svg", "./liste.svg"},
         "das Bild (--svg ./liste.svg) wäre die Eingabedatei \"unter/../liste.svg\""},
        {{"--svg", "zeiger.svg", "Stadtkir.TXT"},
         "das Bild (--svg zeiger.svg) wäre die Eingabedatei \"Stadtkir.TXT\""},
        {{"--svg", "hart.svg", "Dom.TXT"}, "das Bild (--svg hart.svg) wäre die Eingabedatei \"Dom.TXT\""},
        {{"--svg", "neu.svg", "neu.svg"}, "das Bild (--svg neu.svg) wäre die Eingabedatei \"neu.svg\""},
        {{"--svg", "unter/../neu.svg", "vorlaeufig.TXT"},
         "das Bild (--svg unter/../neu.svg) wäre die Eingabedatei \"vorlaeufig.TXT\""},
        {{"--svg", "bild.svg", "Dom.TXT", "bild-2.svg"},
         "eine weitere Seite des Bildes (--svg bild.svg) wäre die Eingabedatei \"bild-2.svg\""},
        {{"--svg", "alt.svg", "alt.TXT"},
         "eine weitere Seite des Bildes (--svg alt.svg) wäre die Eingabedatei \"alt.TXT\""},
        {{"--svg", "a.svg", "Dom.TXT", "--svg", "b.svg"},
         "\"--svg\" mehr als einmal angegeben (Hilfe mit --help)"},
        {{"--svg", "-", "--csv", "Dom.TXT"},
         "\"--svg -\" und \"--csv\" schreiben beide auf die Standardausgabe (Hilfe mit --help)"},
    };
    // Taken once before the loop: as no run may change anything, the same state has to hold after
    // every case.
    const auto before = everything();
    for (const Case& c : cases) {
        const Outcome r = runAnalysis(c.arguments);
        const bool usage = c.err.ends_with("(Hilfe mit --help)");
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_EQ(r.err, "scalelist-analyse: " + c.err + (usage ? "\n" : nothing));
        EXPECT_EQ(r.out, "") << c.err;
        EXPECT_EQ(everything(), before) << c.err;
    }
    // A page name that the picture does not use is read as a list file.
    const Outcome r = runAnalysis({"--svg", "bild.svg", "Dom.TXT", "bild-02.svg"});
    // bild-02.svg holds no list, hence status 1, but the picture of the readable file is written
    // all the same.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(contents(dir / "bild.svg").find(">Dom, HW: Prinzipal 8'</text>"), std::string::npos);
}

TEST_F(SvgRun, AnyCaseOfTheEnding)
{
    file("dom.txt", storedFile({prinzipal}));
    // The ending is accepted in capitals, and the file is written under the name just as given.
    const Outcome r = runAnalysis({"dom.txt", "--svg=Bild.SVG"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contents(dir / "Bild.SVG").ends_with("</svg>\n"));
}

TEST_F(SvgRun, ThePictureReplacesTheOldOneWhole)
{
    file("dom.txt", storedFile({prinzipal, mixtur}));
    file("bild.svg", "das alte Bild");
    // A mode that a new file would not usually get, so the check below shows that the replacement
    // takes over the mode of the old picture.
    ASSERT_EQ(::chmod((dir / "bild.svg").c_str(), 0640), 0);
    const Outcome r = runAnalysis({"dom.txt", "--svg", "bild.svg"});
    EXPECT_EQ(r.status, 0) << r.err;
    // With a file name for the picture, the text report still goes to standard output.
    EXPECT_TRUE(r.out.starts_with("Mensurliste aus dom.txt, Zeile 1\n"));
    const std::string picture = contents(dir / "bild.svg");
    EXPECT_TRUE(picture.starts_with("<?xml")) << picture;
    EXPECT_NE(
        picture.find(">Dom, HW: Mixtur 4-5f' –\u00a0keine Kurve: Fußzahl &quot;4-5f&quot; nicht</text>"),
        std::string::npos);
    // The mask keeps just the read, write and execute bits for the comparison.
    EXPECT_EQ(fs::status(dir / "bild.svg").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Nothing beside it: the temporary file is gone.
    EXPECT_EQ(everything().size(), 2U);

    // From here on the target cannot be written: a missing directory, a file used as a directory,
    // and a directory in place of the picture. The status is 1 and not 2, since the call itself is
    // in order.
    const Outcome unwritable = runAnalysis({"dom.txt", "--svg=fehlt/bild.svg"});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(unwritable.err, "scalelist-analyse: fehlt/bild.svg: Bild nicht geschrieben: nicht vorhanden\n");
    // In German like every other reason, where a file stands for a directory.
    const Outcome underAFile = runAnalysis({"dom.txt", "--svg=dom.txt/bild.svg"});
    EXPECT_EQ(underAFile.status, 1);
    EXPECT_EQ(underAFile.err,
              "scalelist-analyse: dom.txt/bild.svg: Bild nicht geschrieben: ein Teil des Pfades "
              "ist kein Verzeichnis\n");
    fs::create_directory(dir / "ordner.svg");
    const Outcome directory = runAnalysis({"dom.txt", "--svg=ordner.svg"});
    EXPECT_EQ(directory.status, 1);
    EXPECT_EQ(directory.err, "scalelist-analyse: ordner.svg: Bild nicht geschrieben: ist ein Verzeichnis\n");
    // dom.txt, bild.svg and the directory ordner.svg: the failed runs have left no file behind.
    EXPECT_EQ(everything().size(), 3U);
}

TEST_F(SvgRun, EveryCurveOfTwentyListsHasItsLegendEntryOnItsPage)
{
    // Thirty lists at twelve a page make pages of 12, 12 and 6.
    file("dom.txt", storedFile(stops(30)));
    // Would be the fourth page, but the picture has three. It must be left as it is.
    file("bild-4.svg", "von früher");
    const Outcome r = runAnalysis({"--svg", "bild.svg", "dom.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::pair<std::string, int>> pages{
        {"bild.svg", 12}, {"bild-2.svg", 12}, {"bild-3.svg", 6}};
    // Number of the first list on the page at hand. The ids start again at 1 on each page, while
    // the stops count on: entry 1 of the second page is Register 13.
    int first = 1;
    for (const auto& [name, count] : pages) {
        const std::string svg = contents(dir / name);
        // Goes up to 12 on the short page as well, to show that entries 7 to 12 are absent there.
        for (int n = 1; n <= 12; ++n) {
            // The closing quote is part of the search text; without it "liste-1" would also be
            // found in "liste-10".
            const std::string curve = "<g id=\"liste-" + std::to_string(n) + "\" ";
            const std::string entry = "<g id=\"legende-" + std::to_string(n) + "\">";
            EXPECT_EQ(svg.find(curve) != std::string::npos, n <= count) << name << " " << n;
            EXPECT_EQ(svg.find(entry) != std::string::npos, n <= count) << name << " " << n;
            if (n <= count) {
                const std::string label =
                    ">Dom, HW: Register " + std::to_string(first + n - 1) + " 8'</text>";
                EXPECT_NE(element(svg, entry).find(label), std::string::npos) << name << label;
            }
        }
        first += count;
        EXPECT_EQ(svg.find("weitere Listen"), std::string::npos);
    }
    EXPECT_NE(
        contents(dir / "bild.svg").find(">Seite 1 von 3; weitere Seiten: bild-2.svg, bild-3.svg</text>"),
        std::string::npos);
    EXPECT_NE(contents(dir / "bild-3.svg").find(">Seite 3 zu bild.svg</text>"), std::string::npos);
    EXPECT_EQ(contents(dir / "bild-4.svg"), "von früher");
}

TEST_F(SvgRun, OnePageOnStandardOutput)
{
    file("zwoelf.txt", storedFile(stops(12)));
    file("dreizehn.txt", storedFile(stops(13)));
    // Twelve lists are the most for "-", since standard output takes a single page. The picture
    // then stands there alone, without the text report.
    const Outcome twelve = runAnalysis({"--svg", "-", "zwoelf.txt"});
    EXPECT_EQ(twelve.status, 0) << twelve.err;
    EXPECT_TRUE(twelve.out.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ")) << twelve.out;
    EXPECT_TRUE(twelve.out.ends_with("</svg>\n"));
    EXPECT_NE(twelve.out.find(">Dom, HW: Register 12 8'</text>"), std::string::npos);
    EXPECT_EQ(twelve.out.find("Mensurliste aus"), std::string::npos);

    // The limit holds for all inputs together, 25 lists here. Nothing may reach standard output
    // before the refusal.
    const Outcome thirteen = runAnalysis({"--svg=-", "zwoelf.txt", "dreizehn.txt"});
    EXPECT_EQ(thirteen.status, 2);
    EXPECT_EQ(thirteen.out, "");
    EXPECT_EQ(thirteen.err,
              "scalelist-analyse: mit \"--svg -\" hat das Bild eine Seite für 12 Listen; für mehr "
              "Listen einen Dateinamen auf .svg angeben (Seiten NAME-2.svg, NAME-3.svg ...)\n");
    EXPECT_EQ(everything().size(), 2U);
}

}  // namespace
}  // namespace scalelist::testing

namespace scalelist::testing {
namespace {

// The first page names up to twelve further pages one by one and more as a
// span: at 12 and 13 pages every one, at 14 "bis".
TEST_F(SvgRun, TheFirstPageNamesTwelveFurtherPagesAndSpansMore)
{
    // Twelve entries make six rows, so the note stands five rows of 25 below that of a page with
    // one entry: 745 + 125 = 870.
    const std::string opening =
        "<g class=\"seiten\" font-size=\"14.0\" fill=\"#202020\"><text x=\"100.0\" y=\"870.0\">";
    const std::string eleven =
        "b-2.svg, b-3.svg, b-4.svg, b-5.svg, b-6.svg, b-7.svg, b-8.svg, b-9.svg, b-10.svg, b-11.svg, "
        "b-12.svg";
    // The thirteenth name no longer fits on the line. The comma stays at the end of the first
    // line, and the second is 18 lower.
    const std::string thirteen = opening + "Seite 1 von 13; weitere Seiten: " + eleven +
                                 ",</text><text x=\"100.0\" y=\"888.0\">b-13.svg</text></g>\n";
    // Both sides of each page limit: 144 lists fill 12 pages and 145 begin a thirteenth; 156 fill
    // 13 and 157 begin the fourteenth.
    const std::vector<std::pair<int, std::string>> cases{
        {12 * 12, opening + "Seite 1 von 12; weitere Seiten: " + eleven + "</text></g>\n"},
        {12 * 12 + 1, thirteen},
        {13 * 12, thirteen},
        {13 * 12 + 1, opening + "Seite 1 von 14; weitere Seiten: b-2.svg bis b-14.svg</text></g>\n"},
    };
    for (const auto& [lists, expected] : cases) {
        SCOPED_TRACE(lists);
        const std::string name = "dom" + std::to_string(lists) + ".txt";
        file(name, storedFile(stops(lists)));
        const Outcome r = runAnalysis({"--svg", "b.svg", name});
        ASSERT_EQ(r.status, 0) << r.err;
        // b.svg is written anew in each round, so this reads the first page of the current run.
        EXPECT_EQ(element(contents(dir / "b.svg"), "<g class=\"seiten\""), expected);
        // The last page names the first.
        const std::string last = "b-" + std::to_string((lists + 11) / 12) + ".svg";
        EXPECT_NE(
            contents(dir / last).find(">Seite " + std::to_string((lists + 11) / 12) + " zu b.svg</text>"),
            std::string::npos);
    }
}

}  // namespace
}  // namespace scalelist::testing

namespace scalelist::testing {
namespace {

// A legend label takes 240 characters; a longer one is cut there with "…".
// The names are code page 437, as the title stores them: ASCII here.
TEST(Svg, TheLongestLabelAndOnePast)
{
    // "Dom, HW: " and " 8'" around the stop: 12 characters.
    for (const std::size_t stop : {std::size_t{228}, std::size_t{229}}) {
        SCOPED_TRACE(stop);
        std::string name;
        for (std::size_t i = 0; i < stop; ++i) {
            // With alternating letters, one lost where a line is broken leaves two equal ones side
            // by side.
            name += i % 2 == 0 ? 'y' : 'x';
        }
        const Page page({{.stop = name, .ht = flat(0)}});
        std::string label = "Dom, HW: " + name + " 8'";
        // At 229 the label has 241 characters. The first 240 end with the 8, and "…" takes the
        // place of the foot mark.
        if (stop == 229) {
            label = "Dom, HW: " + name + " 8";
            label += "…";
        }
        // Puts the wrapped label together again from the text elements of its lines.
        std::string shown;
        const std::string entry = element(page.svg(), "<g id=\"legende-1\">");
        // Finds the next text element and then the end of its start tag; the text itself begins
        // two characters further on.
        for (std::size_t at = entry.find("\">", entry.find("<text")); at != std::string::npos;
             at = entry.find("\">", entry.find("<text", at))) {
            const std::size_t end = entry.find("</text>", at);
            shown += entry.substr(at + 2, end - at - 2);
            if (entry.find("<text", end) == std::string::npos) {
                break;
            }
        }
        // The lines as they are wrapped, without the blanks where they part.
        std::erase(shown, ' ');
        // The expected label loses its blanks too, so the comparison does not depend on where the
        // lines part.
        std::erase(label, ' ');
        EXPECT_EQ(shown, label);
    }
}

}  // namespace
}  // namespace scalelist::testing
