/*
 * Pins the arithmetic and the German output of the cut list to figures reckoned separately. The
 * tests follow the path of the data: foot blank and body plate, toe hole, alloy density, weight
 * and cost of one pipe, then the totals of a stop and of several stops. weighStop chains these
 * steps, and principal, flute, mixture and octave are sample stops shared by the line and summary
 * tests. Missing figures travel as empty optionals or as a FootState, and the stop's lines turn
 * them into reasons. Some tests fill StopMetal or MetalSummary by hand to reach particular widths
 * and counts. The closing tests fix the table width, the CSV headings and the number format.
 */
#include "analysis/pipes/cut_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace scalelist::testing {
namespace {

// The expected numbers were computed outside the program, with Python 3
// (math module, double precision), from the formulas as the cut list states
// them:
//   m = sqrt(h**2 + ((D-dt)/2)**2); R = m*(D+sf)/(D-dt); r = R-m
//   theta = 180*(D+sf)/R; area = radians(theta)/2*(R**2-r**2); with seam + z*m
//   rho = 1/(w/7.29 + (1-w)/11.34); grams = area*thickness*rho/1000
//   toe area = W*d*sqrt(pf/(1-pf)); toe = sqrt(4*A/pi)
//   flue (for the foot's pressure) = I**2*f**2*rho_air*H**3/(2*P),
//     rho_air = 101325/(287.05*(T+273.15)), P = wind*pf*9.80665
// printed with repr(), e.g. the first blank:
//   python3 -c "import math; D,dt,h,sf=155.5,22,300,1.2; m=math.hypot(h,(D-dt)/2);
//     R=m*(D+sf)/(D-dt); r=R-m; t=180*(D+sf)/R; print(m,R,r,t,math.radians(t)/2*(R*R-r*r))"
// (one line in the shell)

constexpr double tight = 1e-9;

// The first row of numbers is the input, the second the expected blank. Lengths are in mm, the
// angle in degrees, areas in mm².
struct BlankCase {
    const char* name;
    double diameter, toe, foot, wall, seam;
    double slant, outer, inner, angle, area, areaWithSeam;
};

// Empty on purpose: it only gives the parameterized test its name and its case type.
class FootBlankTest : public ::testing::TestWithParam<BlankCase> {};

TEST_P(FootBlankTest, IsTheUnrolledConeAtTheMiddleOfTheWall)
{
    const BlankCase& c = GetParam();
    const std::optional<FootBlank> blank = footBlank(c.diameter, c.toe, c.foot, c.wall, c.seam);
    // Stops here when there is no blank, because the lines below dereference it.
    ASSERT_TRUE(blank);
    // The tolerance is relative: 1e-9 of a slant of 307 mm is about 3e-7 mm.
    EXPECT_NEAR(blank->slant, c.slant, tight * c.slant);
    EXPECT_NEAR(blank->outerRadius, c.outer, tight * c.outer);
    // The inner radius is the difference of outer radius and slant, so its rounding error follows
    // the size of the outer radius, and the tolerance is scaled by that.
    EXPECT_NEAR(blank->innerRadius, c.inner, tight * c.outer);
    EXPECT_NEAR(blank->angle, c.angle, tight * c.angle);
    EXPECT_NEAR(blank->area, c.area, tight * c.area);
    EXPECT_NEAR(blank->areaWithSeam, c.areaWithSeam, tight * c.areaWithSeam);
}

// Case "check" by hand: half of 155,5 − 22 is 66,75, and with the height 300 the slant is 307,336.
// Times 156,7 / 133,5 this gives the outer radius 360,746, and 180 · 156,7 / 360,746 the angle
// 78,188°. The case names become part of the test names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Blanks, FootBlankTest,
    ::testing::Values(
        // The workshop's check value: 307,3, 360,7, 53,4, 78,19°, 86 849 mm².
        BlankCase{"check", 155.5, 22, 300, 1.2, 0, 307.3362368807167, 360.7459799191633, 53.40974303844661,
                  78.18798148858222, 86848.99749377693, 86848.99749377693},
        // The seam along the slant: 8 mm × 307,336 mm more.
        BlankCase{"seam", 155.5, 22, 300, 1.2, 8, 307.3362368807167, 360.7459799191633, 53.40974303844661,
                  78.18798148858222, 86848.99749377693, 89307.68738882267},
        BlankCase{"small", 80, 10, 250, 0.8, 5, 252.43811122728675, 291.38570553092524, 38.94759430363848,
                  49.913224032386246, 36322.043379871895, 37584.23393600833},
        // Without a wall the circles are the pipe's own.
        BlankCase{"noWall", 100, 20, 100, 0, 0, 107.70329614269008, 134.6291201783626, 26.92582403567252,
                  133.70064348747735, 20301.593035756865, 20301.593035756865}),
    [](const ::testing::TestParamInfo<BlankCase>& param) { return std::string(param.param.name); });

TEST(FootBlank, ReadsAsTheWorkshopsCheckValue)
{
    // The same blank as case "check", but compared as rounded text, the way a reader would hold it
    // against the workshop's figures.
    const FootBlank blank = *footBlank(155.5, 22, 300, 1.2, 0);
    EXPECT_EQ(decimalComma(blank.slant, 1), "307,3");
    EXPECT_EQ(decimalComma(blank.outerRadius, 1), "360,7");
    EXPECT_EQ(decimalComma(blank.innerRadius, 1), "53,4");
    EXPECT_EQ(decimalComma(blank.angle, 2), "78,19");
    EXPECT_EQ(decimalComma(blank.area, 0), "86849");
}

TEST(FootBlank, CannotBeMadeWithAToeNotSmallerThanTheBody)
{
    // The outer radius divides by body minus toe diameter, so equal diameters would divide by zero
    // and a wider toe would turn the cone round.
    EXPECT_FALSE(footBlank(50, 50, 200, 1, 0));
    EXPECT_FALSE(footBlank(50, 60, 200, 1, 0));
    // A difference of 0,1 mm is enough for a blank, though a huge one: the outer radius is about
    // 200 · 51 / 0,1 = 102 000 mm.
    EXPECT_TRUE(footBlank(50, 49.9, 200, 1, 0));
    // Figures no pipe has give no blank either, never a NaN.
    EXPECT_FALSE(footBlank(0, -1, 200, 1, 0));
    EXPECT_FALSE(footBlank(50, 10, 0, 1, 0));
    EXPECT_FALSE(footBlank(50, 10, 200, -1, 0));
    // NaN compares false with everything, so a plain test for "too small" would let it through; it
    // needs its own case, as does infinity.
    EXPECT_FALSE(footBlank(std::nan(""), 10, 200, 1, 0));
    EXPECT_FALSE(footBlank(50, 10, std::numeric_limits<double>::infinity(), 1, 0));
}

TEST(BodyPlate, IsTheRolledWidthAndTheBodyWithItsAllowance)
{
    const Plate plate = bodyPlate(155.5, 1.2, 5, 1234.5, 30);
    // The width is the circumference at the middle of the wall plus the seam: π · (155,5 + 1,2) +
    // 5 = 497,2876. The allowance goes into the length only: 1234,5 + 30.
    EXPECT_NEAR(plate.width, 497.28756881752054, tight);
    ASSERT_TRUE(plate.length);
    EXPECT_DOUBLE_EQ(*plate.length, 1264.5);
    // A body of no length ("-" in the table) has no plate length.
    EXPECT_FALSE(bodyPlate(155.5, 1.2, 5, std::nullopt, 30).length);
}

// --- The toe hole --------------------------------------------------------------

// 8' C, D = 155,5, mouth 1/4, cut-up 1/4, intonation 2,5, 18 °C, 70 mm WS:
// the flue at the foot's pressure, from the python line above.
struct ToeCase {
    // flueAtFoot is an input although it depends on the pressure: it goes as 1/P, so 1,344 at 0,5
    // becomes 1,344 · 0,5 / 0,8 = 0,840 at 0,8. The fields after it are expected results, the last
    // one the foot's grams at 75 % tin.
    double footPressure;
    double flueAtFoot;
    double area;
    double toe;
    double slant, outer, inner, angle, areaWithSeam, grams75;
};

TEST(ToeHole, FollowsFromTheFootPressureWithTheFlueAtThatPressure)
{
    EXPECT_DOUBLE_EQ(footWind(70, 0.5), 35);
    // A mouth of 1/4 is a quarter of the circumference, here 122,13 mm.
    const double mouth = std::numbers::pi * 155.5 / 4;
    for (const ToeCase& c : {
             ToeCase{0.5, 1.3440789995309765, 164.1515811312162, 14.456980474050134, 308.17735695415615,
                     342.3876771571198, 34.21032020296366, 82.38030128361314, 84976.11924315355,
                     816.2506098782353},
             ToeCase{0.8, 0.8400493747068604, 205.18947641402025, 16.163395544681617, 307.9832338541897,
                     346.3624862512532, 38.37925239706351, 81.43491607673475, 85748.11984494727,
                     823.6661751882652},
         }) {
        SCOPED_TRACE(c.footPressure);
        // At 0,5 the root of pf / (1 − pf) is 1, so the area is 122,13 · 1,344 = 164,15 mm². At
        // 0,8 the root is 2, and 122,13 · 0,840 · 2 = 205,19 mm².
        EXPECT_NEAR(toeArea(mouth, c.flueAtFoot, c.footPressure), c.area, tight * c.area);
        // No toe is given, so footCut has to derive it from pressure, mouth and flue. The seam of
        // 5 mm shows up only in areaWithSeam.
        const FootCut cut =
            footCut(155.5, 5, FootInput{300.0, std::nullopt, c.footPressure, 1.2, mouth, c.flueAtFoot});
        EXPECT_EQ(cut.state, FootState::made);
        ASSERT_TRUE(cut.toe);
        EXPECT_NEAR(*cut.toe, c.toe, tight * c.toe);
        ASSERT_TRUE(cut.blank);
        EXPECT_NEAR(cut.blank->slant, c.slant, tight * c.slant);
        EXPECT_NEAR(cut.blank->outerRadius, c.outer, tight * c.outer);
        EXPECT_NEAR(cut.blank->innerRadius, c.inner, tight * c.outer);
        EXPECT_NEAR(cut.blank->angle, c.angle, tight * c.angle);
        EXPECT_NEAR(cut.blank->areaWithSeam, c.areaWithSeam, tight * c.areaWithSeam);
        // The empty plate has no length, so only the foot is weighed. At 0,5: 84 976 mm² · 1,2 mm
        // · 8,0047 / 1000 = 816,25 g.
        const PipeWeight weight = pipeWeight(Plate{}, 1.2, cut, 1.2, 75);
        ASSERT_TRUE(weight.foot);
        EXPECT_NEAR(*weight.foot, c.grams75, tight * c.grams75);
    }
}

TEST(ToeHole, IsOpenAtFootPressureOneWithoutAToe)
{
    // At foot pressure 1 the term pf / (1 − pf) has no finite value, so no hole can be reckoned.
    // The foot is reported as open, with neither toe nor blank.
    const FootCut open = footCut(155.5, 0, FootInput{300.0, std::nullopt, 1, 1.2, 122, 0.67});
    EXPECT_EQ(open.state, FootState::open);
    EXPECT_FALSE(open.toe);
    EXPECT_FALSE(open.blank);

    // A given toe wins over the pressure: the foot can be made even at 1, and the blank is that of
    // the case "check".
    const FootCut given = footCut(155.5, 0, FootInput{300.0, 22.0, 1, 1.2, 122, 0.67});
    EXPECT_EQ(given.state, FootState::made);
    EXPECT_EQ(given.toe, 22.0);
    ASSERT_TRUE(given.blank);
    EXPECT_NEAR(given.blank->area, 86848.99749377693, 1e-8);

    // Without a foot length there is no foot at all, whatever toe is given.
    const FootCut none = footCut(155.5, 0, FootInput{std::nullopt, 22.0, 1, 1.2, 122, 0.67});
    EXPECT_EQ(none.state, FootState::notGiven);
    EXPECT_FALSE(none.blank);

    // A toe hole as wide as the body is shown, and marked, not refused.
    const FootCut wide = footCut(155.5, 0, FootInput{300.0, 160.0, 1, 1.2, 122, 0.67});
    EXPECT_EQ(wide.state, FootState::impossible);
    EXPECT_EQ(wide.toe, 160.0);
    EXPECT_FALSE(wide.blank);
}

// --- The metal -----------------------------------------------------------------

TEST(Alloy, DensityAndName)
{
    // tin is the percentage by weight. name is the short form for the summary, text the long one
    // for a stop's line; where the name already holds the percentage, both are equal and it is not
    // repeated.
    struct Case {
        double tin;
        double density;
        const char* name;
        const char* text;
    };
    for (const Case& c : {
             Case{100, 7.29, "Zinn", "Zinn (100 %)"},
             Case{75, 8.00470588235294, "Probezinn", "Probezinn (75 % Zinn)"},
             Case{50, 8.874782608695652, "Naturguss", "Naturguss (50 % Zinn)"},
             Case{30, 9.72, "Orgelmetall (30 % Zinn)", "Orgelmetall (30 % Zinn)"},
             Case{37.5, 9.384827586206896, "Orgelmetall (37,5 % Zinn)", "Orgelmetall (37,5 % Zinn)"},
             Case{0, 11.34, "Orgelmetall (0 % Zinn)", "Orgelmetall (0 % Zinn)"},
         }) {
        SCOPED_TRACE(c.tin);
        // The parts' volumes add up, not their densities: 75 % gives 1 / (0,75/7,29 + 0,25/11,34)
        // = 8,0047, less than the 8,3025 of a plain weighted mean.
        EXPECT_NEAR(alloyDensity(c.tin), c.density, tight);
        EXPECT_EQ(alloyName(c.tin), c.name);
        EXPECT_EQ(alloyText(c.tin), c.text);
    }
    EXPECT_EQ(decimalComma(alloyDensity(75), 3), "8,005");
}

TEST(Weight, BodyAndFootOfTheCheckValues)
{
    // Mouth and flue can be 0 here because the toe is given and nothing is derived from them.
    const FootCut foot = footCut(155.5, 0, FootInput{300.0, 22.0, 1, 1.2, 0, 0});
    const PipeWeight weight = pipeWeight(Plate{492.3, 2340.9}, 1.2, foot, 1.2, 75);
    ASSERT_TRUE(weight.body);
    ASSERT_TRUE(weight.foot);
    // 492,3 · 2340,9 mm² · 1,2 mm · 8,0047 / 1000 = 11 069,8 g. The plate is entered directly, so
    // bodyPlate plays no part in the result.
    EXPECT_NEAR(*weight.body, 11069.788484159999, 1e-8);
    EXPECT_NEAR(*weight.foot, 834.2408173378703, 1e-9);
    EXPECT_EQ(decimalComma(*weight.body, 0), "11070");
    EXPECT_EQ(decimalComma(*weight.foot, 0), "834");

    // Another alloy and the seam on the foot: 30 %, 8 mm.
    const FootCut seamed = footCut(155.5, 8, FootInput{300.0, 22.0, 1, 1.2, 0, 0});
    // The weight takes the area with the seam: 89 307,7 · 1,2 · 9,72 / 1000 = 1041,68 g.
    EXPECT_NEAR(*pipeWeight(Plate{}, 1.2, seamed, 1.2, 30).foot, 1041.6848657032274, 1e-9);
    // 50 %, the foot's own wall.
    const FootCut small = footCut(80, 5, FootInput{250.0, 10.0, 1, 0.8, 0, 0});
    // The body's wall of 2 differs on purpose: were it used for the foot, the weight would be two
    // and a half times as much.
    EXPECT_NEAR(*pipeWeight(Plate{}, 2, small, 0.8, 50).foot, 266.8415245571485, 1e-9);
}

TEST(Weight, NoneWithoutTinAWallOrAFigure)
{
    const FootCut foot = footCut(155.5, 0, FootInput{300.0, 22.0, 1, 1.2, 0, 0});
    const PipeWeight noTin = pipeWeight(Plate{492.3, 2340.9}, 1.2, foot, 1.2, std::nullopt);
    EXPECT_FALSE(noTin.body);
    EXPECT_FALSE(noTin.foot);
    // A wall of 0 gives no weight rather than 0 g, so that it can be told apart from a weighed
    // pipe.
    const PipeWeight noWall = pipeWeight(Plate{492.3, 2340.9}, 0, foot, 0, 75);
    EXPECT_FALSE(noWall.body);
    EXPECT_FALSE(noWall.foot);
    // Body and foot fail separately here: the plate has no length, and a default FootCut has no
    // blank.
    const PipeWeight noLength = pipeWeight(Plate{492.3, std::nullopt}, 1.2, FootCut{}, 1.2, 75);
    EXPECT_FALSE(noLength.body);
    EXPECT_FALSE(noLength.foot);
}

TEST(Cost, IsEachMetalsPartAtItsPrice)
{
    const MetalPrices prices{30.0, 3.0};
    // The weight is in grams, the prices are per kilogram: 0,6257 kg tin at 30 and 0,2086 kg lead
    // at 3 come to 18,77 + 0,63 = 19,40.
    EXPECT_NEAR(*metalCost(834.2408173378703, 75, prices), 19.396099003105487, 1e-12);
    EXPECT_NEAR(*metalCost(1000, 100, prices), 30, 1e-12);
    EXPECT_NEAR(*metalCost(1000, 0, prices), 3, 1e-12);
    EXPECT_FALSE(metalCost(1000, 75, MetalPrices{30.0, std::nullopt}));
    EXPECT_FALSE(metalCost(1000, 75, MetalPrices{std::nullopt, 3.0}));
}

// --- A stop and a run ----------------------------------------------------------

struct PipeSpec {
    // foot and toe may be empty to leave the foot out or its hole open. footWall comes last with a
    // default, so that most cases need not name it.
    double diameter, wall, bodyLength;
    std::optional<double> foot, toe;
    std::optional<double> footWall = std::nullopt;  // the body's wall without it
};

// The stop's pipes through plate, foot, weight and tally, as the
// calculator will take them.
StopMetal weighStop(std::optional<double> tin, MetalPrices prices, double seam, double allowance,
                    const std::vector<PipeSpec>& pipes, double footPressure = 1)
{
    StopMetal stop;
    stop.tinPercent = tin;
    stop.prices = prices;
    // The first pipe speaks for the whole stop, so a case should give a foot to all its pipes or
    // to none. The check for empty comes first because front() needs an element.
    stop.footGiven = !pipes.empty() && pipes.front().foot.has_value();
    for (const PipeSpec& pipe : pipes) {
        const Plate plate = bodyPlate(pipe.diameter, pipe.wall, seam, pipe.bodyLength, allowance);
        // An explicit 0 is a value and stays 0; only an empty footWall falls back to the body's
        // wall.
        const double footWall = pipe.footWall.value_or(pipe.wall);
        // Mouth and flue are 0, so a toe cannot sensibly be derived here. The callers keep the
        // default pressure of 1, where a foot has either its given toe or an open one.
        const FootCut foot =
            footCut(pipe.diameter, seam, FootInput{pipe.foot, pipe.toe, footPressure, footWall, 0, 0});
        // Both walls go along with the weight, because an empty weight alone does not tell which
        // wall was 0.
        addPipe(stop, pipeWeight(plate, pipe.wall, foot, footWall, tin), foot, pipe.wall, footWall);
    }
    return stop;
}

// Four stops whose sums python computed pipe by pipe:
//   75 %: 14589.729049604683 g, 339.2112004033089 €
//   50 %: 5219.314185512179 g, 86.11868406095097 €
//   30 %: 11027.66297463535 g, 122.40705901845237 €
//   75 %, no prices: 1100.8580628989791 g
//   the run: 75 % 15690.587 g, 50 % 5219.314 g, 30 % 11027.663 g, 547.7369434827123 €
const MetalPrices prices{30.0, 3.0};
// Shares its 75 % with octave, so the summary has two stops to add up under one alloy.
StopMetal principal()
{
    return weighStop(
        75, prices, 5, 40,
        {{155.5, 1.2, 2300, 300.0, 22.0}, {80, 0.8, 1100, 250.0, 10.0}, {40, 0.6, 520, 200.0, 6.0}});
}
// By hand: π · 101 · 1500 and π · 51 · 700 mm², 1 mm thick at 8,8748, are 4224 g and 995 g. At 50
// % a kilogram costs 15 + 1,50, so 5,2193 kg cost 86,12.
StopMetal flute() { return weighStop(50, prices, 0, 0, {{100, 1.0, 1500, {}, {}}, {50, 1.0, 700, {}, {}}}); }
StopMetal mixture() { return weighStop(30, prices, 3, 0, {{120, 1.5, 1800, 280.0, 18.0}}); }
// Has neither feet nor prices, and so serves as the stop without costs.
StopMetal octave() { return weighStop(75, MetalPrices{}, 0, 0, {{60, 0.8, 900, {}, {}}}); }

TEST(StopMetalLines, NameTheMetalAndWhatWasNotReckoned)
{
    EXPECT_NEAR(principal().grams, 14589.729049604683, 1e-8);
    EXPECT_EQ(stopMetalLines(principal()),
              std::vector<std::string>{"Metall: 14,6 kg Probezinn (75 % Zinn), Kosten 339,21 €"});
    // A missing foot does not hold back weight or cost; both then cover the bodies only, and the
    // second line says so.
    EXPECT_EQ(stopMetalLines(flute()),
              (std::vector<std::string>{"Metall: 5,2 kg Naturguss (50 % Zinn), Kosten 86,12 €",
                                        "Fuß nicht gerechnet: kein --foot"}));
    EXPECT_EQ(stopMetalLines(mixture()),
              std::vector<std::string>{"Metall: 11,0 kg Orgelmetall (30 % Zinn), Kosten 122,41 €"});
    EXPECT_EQ(
        stopMetalLines(octave()),
        (std::vector<std::string>{"Metall: 1,1 kg Probezinn (75 % Zinn)", "Fuß nicht gerechnet: kein --foot",
                                  "Kosten nicht gerechnet: kein --tinprice und kein --leadprice"}));
    // Both prices are required even for pure tin, which holds no lead to pay for.
    EXPECT_EQ(
        stopMetalLines(weighStop(100, MetalPrices{30.0, std::nullopt}, 0, 0, {{60, 0.8, 900, 100.0, 8.0}})),
        (std::vector<std::string>{"Metall: 1,1 kg Zinn (100 %)",
                                  "Kosten nicht gerechnet: kein --leadprice"}));
    EXPECT_EQ(
        stopMetalLines(weighStop(100, MetalPrices{std::nullopt, 3.0}, 0, 0, {{60, 0.8, 900, 100.0, 8.0}})),
        (std::vector<std::string>{"Metall: 1,1 kg Zinn (100 %)", "Kosten nicht gerechnet: kein --tinprice"}));
}

TEST(StopMetalLines, WithoutTinOrWallNothingIsWeighed)
{
    // Without tin there is no metal line, and no line about costs either, though the prices are
    // given. The foot's reason comes before the weight's.
    EXPECT_EQ(stopMetalLines(weighStop(std::nullopt, prices, 0, 0, {{60, 0.8, 900, {}, {}}})),
              (std::vector<std::string>{"Fuß nicht gerechnet: kein --foot",
                                        "Gewicht nicht gerechnet: kein --tin"}));
    // When no pipe has a wall, one general line replaces the counts for bodies and feet.
    EXPECT_EQ(
        stopMetalLines(weighStop(75, prices, 0, 0, {{60, 0, 900, 100.0, 8.0}, {50, 0, 800, 100.0, 8.0}})),
        std::vector<std::string>{"Gewicht nicht gerechnet: Wandstärke 0"});
    // A wall of 0 at some tones only (a wall along the compass).
    EXPECT_EQ(stopMetalLines(weighStop(75, prices, 0, 0, {{60, 0.8, 900, {}, {}}, {50, 0, 800, {}, {}}})),
              (std::vector<std::string>{"Metall: 1,1 kg Probezinn (75 % Zinn), Kosten 25,59 €",
                                        "Fuß nicht gerechnet: kein --foot",
                                        "Gewicht der Körper nicht gerechnet bei 1 Pfeife: Wandstärke 0"}));
}

TEST(StopMetalLines, AnOpenToeLeavesTheFootOut)
{
    // With every toe open the reason stands without a count; the count appears below, where one
    // foot of three can be made.
    StopMetal stop = weighStop(75, prices, 0, 0, {{60, 0.8, 900, 100.0, {}}, {50, 0.8, 800, 100.0, {}}});
    EXPECT_EQ(stopMetalLines(stop),
              (std::vector<std::string>{"Metall: 1,9 kg Probezinn (75 % Zinn), Kosten 44,60 €",
                                        "Fuß nicht gerechnet: Fußloch offen, kein --toe"}));

    // A toe at one tone only: python, 2565.363435448106 g, 59.64469987416847 €.
    stop = weighStop(75, prices, 0, 0,
                     {{60, 0.8, 900, 100.0, 8.0}, {50, 0.8, 800, 100.0, {}}, {40, 0.8, 700, 100.0, {}}});
    EXPECT_EQ(stopMetalLines(stop),
              (std::vector<std::string>{"Metall: 2,6 kg Probezinn (75 % Zinn), Kosten 59,64 €",
                                        "Fuß nicht gerechnet bei 2 Pfeifen: Fußloch offen, kein --toe"}));
}

TEST(StopMetalLines, AFootWallOfZeroLeavesTheFootsWeightOut)
{
    // python: 1955.1465910556392 g, 45.45715824204361 €.
    const StopMetal stop =
        weighStop(75, prices, 0, 0, {{60, 0.8, 900, 100.0, 8.0, 0.0}, {50, 0.8, 800, 100.0, 6.0, 0.5}});
    EXPECT_EQ(
        stopMetalLines(stop),
        (std::vector<std::string>{"Metall: 2,0 kg Probezinn (75 % Zinn), Kosten 45,46 €",
                                  "Gewicht der Füße nicht gerechnet bei 1 Pfeife: Wandstärke des Fußes 0"}));
}

TEST(MetalSummary, SumsByTinContentDescending)
{
    MetalSummary summary;
    EXPECT_TRUE(summaryLines(summary).empty());
    // In an order that is neither ascending nor descending.
    addStop(summary, flute());
    addStop(summary, principal());
    // The stop without tin leaves no trace in the sum: the one stop without costs in the expected
    // text is octave.
    addStop(summary, weighStop(std::nullopt, prices, 0, 0, {{60, 0.8, 900, {}, {}}}));
    addStop(summary, mixture());
    addStop(summary, octave());
    // Grams are added before rounding: 14 589,7 and 1100,9 g make 15,7 kg of Probezinn. The costs
    // add up to 339,21 + 86,12 + 122,41 = 547,74.
    EXPECT_EQ(summaryLines(summary),
              (std::vector<std::string>{
                  "Summe: Probezinn 15,7 kg, Naturguss 5,2 kg, Orgelmetall (30 % Zinn) 11,0 kg;",
                  "       Kosten 547,74 € (1 Register ohne Kosten)"}));

    MetalSummary costed;
    addStop(costed, mixture());
    addStop(costed, principal());
    EXPECT_EQ(summaryLines(costed),
              std::vector<std::string>{
                  "Summe: Probezinn 14,6 kg, Orgelmetall (30 % Zinn) 11,0 kg; Kosten 461,62 €"});

    // If no stop has costs, the summary drops the costs altogether, with no note on how many lack
    // them.
    MetalSummary uncosted;
    addStop(uncosted, octave());
    EXPECT_EQ(summaryLines(uncosted), std::vector<std::string>{"Summe: Probezinn 1,1 kg"});
}

// Lines at most 79 columns: broken between the alloys, indented under the
// first.
TEST(MetalSummary, BreaksBeforeColumnEighty)
{
    MetalSummary organ;
    // Pairs of tin percentage and grams. The three alloys take 78 columns and the ";" makes 79,
    // which still fits; only the costs move down.
    organ.alloys = {{75, 312500}, {50, 120000}, {30, 48200}};
    organ.cost = 9876.5;
    organ.costed = 3;
    EXPECT_EQ(summaryLines(organ),
              (std::vector<std::string>{
                  "Summe: Probezinn 312,5 kg, Naturguss 120,0 kg, Orgelmetall (30 % Zinn) 48,2 kg;",
                  "       Kosten 9876,50 €"}));
    // 79 columns before the ";" that the break needs.
    organ.alloys = {{75, 312500}, {50, 120000}, {30, 148200}};
    EXPECT_EQ(summaryLines(organ),
              (std::vector<std::string>{"Summe: Probezinn 312,5 kg, Naturguss 120,0 kg,",
                                        "       Orgelmetall (30 % Zinn) 148,2 kg; Kosten 9876,50 €"}));
    // Breaks may fall after any alloy, but a name stays with its weight. The costs share the last
    // line when there is room, and the indent is as wide as "Summe: ".
    organ.alloys = {{100, 1000}, {75, 312500}, {62.5, 1000}, {50, 120000}, {37.5, 2000}, {30, 48200}};
    EXPECT_EQ(
        summaryLines(organ),
        (std::vector<std::string>{"Summe: Zinn 1,0 kg, Probezinn 312,5 kg, Orgelmetall (62,5 % Zinn) 1,0 kg,",
                                  "       Naturguss 120,0 kg, Orgelmetall (37,5 % Zinn) 2,0 kg,",
                                  "       Orgelmetall (30 % Zinn) 48,2 kg; Kosten 9876,50 €"}));
}

// Every reason at once, with the widest counts a compass has.
TEST(StopMetalLines, AllReasonsInTheirOrder)
{
    // Filled by hand, since no real stop needs to give these counts together. Each count stays
    // below the 61 pipes, so each reason is told with its number.
    StopMetal stop;
    stop.tinPercent = 30;
    // Only the tin price is missing, so the last line names that option alone.
    stop.prices = MetalPrices{std::nullopt, 3.0};
    stop.footGiven = true;
    stop.pipes = 61;
    stop.openToes = 59;
    stop.bodyWallZero = 60;
    stop.footWallZero = 2;
    stop.weighed = 1;
    stop.grams = 250;
    EXPECT_EQ(stopMetalLines(stop),
              (std::vector<std::string>{
                  // 0,25 kg: half away from zero, as every table rounds.
                  "Metall: 0,3 kg Orgelmetall (30 % Zinn)",
                  "Fuß nicht gerechnet bei 59 Pfeifen: Fußloch offen, kein --toe",
                  "Gewicht der Körper nicht gerechnet bei 60 Pfeifen: Wandstärke 0",
                  "Gewicht der Füße nicht gerechnet bei 2 Pfeifen: Wandstärke des Fußes 0",
                  "Kosten nicht gerechnet: kein --tinprice",
              }));
}

TEST(StopMetalLines, BreakBeforeColumnEighty)
{
    StopMetal stop;
    // The tiny percentage serves to make the alloy's name long, as it is written out in full and
    // not in exponent form.
    stop.tinPercent = 0.00000000001;
    // With equal prices the cost does not depend on the alloy: 123 456,789 kg · 10 000 = 1 234 567
    // 890.
    stop.prices = MetalPrices{10000.0, 10000.0};
    stop.footGiven = true;
    stop.pipes = 61;
    stop.weighed = 61;
    // 78 columns (80 bytes: the € is three) on one line.
    stop.grams = 123456789;
    EXPECT_EQ(stopMetalLines(stop),
              std::vector<std::string>{"Metall: 123456,8 kg Orgelmetall (0,00000000001 % Zinn), "
                                       "Kosten 1234567890,00 €"});
    // Ten times the weight adds one digit to the kilograms and one to the costs, so 78 columns
    // become 80 and the costs move to a line of their own. The indent is as wide as "Metall: ".
    stop.grams = 1234567890;
    EXPECT_EQ(stopMetalLines(stop),
              (std::vector<std::string>{"Metall: 1234567,9 kg Orgelmetall (0,00000000001 % Zinn),",
                                        "        Kosten 12345678900,00 €"}));
}

// --- For the settings and the forms --------------------------------------------

TEST(CutListForms, TheZuschnittRowFitsSeventyNineColumns)
{
    // Two edges and one rule between neighbouring columns; a new column costs its own width and
    // one more.
    std::size_t width = 2 + cutTableColumns.size() - 1;  // the edges and the rules
    for (const CutTableColumn& column : cutTableColumns) {
        width += column.width;
    }
    EXPECT_EQ(width, 79u);
    // "h3 !" and "offen" in their cells with a blank.
    EXPECT_GE(cutTableColumns[0].width, 5u);
    EXPECT_GE(cutTableColumns[4].width, 6u);
}

TEST(CutListForms, CsvColumns)
{
    std::string header;
    for (const CutCsvColumn& column : cutCsvColumns) {
        // Each heading brings its separator in front, so the expected text begins with one.
        header += ";" + std::string(column.heading);
    }
    EXPECT_EQ(header,
              ";Plattenlänge (mm);Fußlänge (mm);Fußloch (mm);Fußplatte R (mm);Fußplatte r (mm);"
              "Fußplatte Winkel (°);Zinn (%);Gewicht Körper (g);Gewicht Fuß (g);Kosten (€)");
}

TEST(DecimalComma, NoThousandsSeparatorsAndNoNegativeZero)
{
    EXPECT_EQ(decimalComma(9876.5, 2), "9876,50");
    // Half away from zero, as the pipe table and the CSV round.
    EXPECT_EQ(decimalComma(1234567.25, 1), "1234567,3");
    // 0,125 is exact in binary, as is 1234567,25 above, so both are true ties and really test the
    // rounding rule.
    EXPECT_EQ(decimalComma(0.125, 2), "0,13");
    // Rounded to one digit this is zero, and the minus sign must go with it.
    EXPECT_EQ(decimalComma(-0.01, 1), "0,0");
    // With −1 the number gets as many decimals as it needs and none when it is whole, as the
    // percentages in the alloy names do.
    EXPECT_EQ(decimalComma(37.5, -1), "37,5");
    EXPECT_EQ(decimalComma(100, -1), "100");
}

}  // namespace
}  // namespace scalelist::testing
