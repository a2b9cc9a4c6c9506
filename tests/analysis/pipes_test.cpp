/*
 * Checks the pipe figures from the bare formulas up to the printed report. The first tests give
 * numbers to PipeCalculator and compare the results with figures computed elsewhere; the next read
 * settings as text, rank them by file, section and option, and resolve them through PipePlan for
 * one list. The PipesRun tests then write list files into a scratch directory, run the analysis in
 * process and compare its table, CSV, messages and exit status; CutListRun builds on them with a
 * plan for plates, feet, weights and cost. A PipesRun test sets its configuration before it calls
 * run(), and googletest makes a new fixture object for each test.
 */
#include "analysis/pipes/calculator.h"
#include "analysis/pipes/compass_value.h"
#include "analysis/pipes/cut_table.h"
#include "analysis/pipes/pipe_csv.h"
#include "analysis/pipes/pipe_settings.h"
#include "analysis/pipes/pipe_table.h"
#include "analysis/run/analyse.h"
#include "base/cp437.h"
#include "system/settings_file.h"

#include "analyse_run.h"
#include "stored_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scalelist::testing {
namespace {

namespace fs = std::filesystem;

// --- The figures -------------------------------------------------------------
//
// The expected numbers were computed outside the program, with Python 3
// (math module, double precision), from the formulas as the README states
// them:
//   f = 8/F * a1 * 2**((tone-34)/12);  c = 331.3 * sqrt(1 + T/273.15)
//   rho = 101325 / (287.05 * (T + 273.15))
//   round: U = pi*D, W = m*U, S = pi*D**2/4, plate = pi*(D+s)+z
//   wood:  U = 2*(b + t*b), W = b, S = t*b**2
//   H = k*W;  flue = I**2 * f**2 * rho * H**3 / (2 * p*9.80665)
//   dM = 0.73*S/sqrt(W*H); open L = c/(2f) - dM - 0.34*sqrt(S), stopped L = c/(4f) - dM
//   half-stopped: the smallest L > 0 where
//     S*sin(k*(q*L + 0.34*sqrt(Sc)))*cos(k*(L + dM)) + Sc*cos(...)*sin(...) changes sign,
//     found by a scan from 0 in steps of a 20000th of the wavelength and 200
//     halvings (the tangent form times both cosines, Sc = pi*(r*D)**2/4)
//   the body from the languid = L + H
// in m and Pa, printed in mm with four decimals. The first eight hold the
// check values: the formula's L of 2340,9 (open), 1080,3 (stopped), 1210,4
// (half-stopped), 1145,7 (chimney 1/5, 1/3 long), 2394,2 and 1124,9 (wood,
// depth 5/4), each plus H = 30,5 or 25,0; the flue 0,67, 0,74 and 0,62 mm
// at 18, -10 and 40 °C.

struct FigureCase {
    const char* name;
    double figure;
    // In feet, with a broken footage written as a quotient: 8.0 / 3 is 2 2/3'.
    double footage;
    // Counted in semitones from C = 1, so c is 13, c1 is 25, c3 is 49 and h3 is 60. The pitch
    // belongs to tone 34: for C at 8' the formula gives 440 * 2^(-33/12) = 65,4064 Hz.
    int tone;
    StopBuild build;
    bool wood;
    // pitch, temperature, wind, mouth, cutup, intonation, wall, seam,
    // depth, chimney, chimneylength
    std::array<double, 11> settings;
    // From here on the members are the expected results, the frequency in Hz and the rest in mm.
    double frequency, circumference;
    // Empty for wood, which is not rolled from a plate.
    std::optional<double> plate;
    double mouth, cutup, flue;
    // Measured from the languid, so the cut-up is already added: 2340,8584 + 30,5324 = 2371,3908
    // mm in the first row.
    std::optional<double> length;
};

// Stands in the place of the plate in the wood rows. expectNear then requires that the calculator
// gives no value there, which is not the same as a zero.
constexpr std::nullopt_t none = std::nullopt;

// The rows fill FigureCase by position, and so do the eleven settings inside them, so a member
// added in the middle has to be added at the same place in the rows. In the first row pi * 155,5 =
// 488,5177 is the circumference, a quarter of it, 122,1294, the mouth, and a quarter of that,
// 30,5324, the cut-up. In a wood row the mouth is the pipe's width whatever the mouth setting
// says: 100 mm wide and 5/4 deep gives 2 * (100 + 125) = 450 around and a mouth of 100.
const std::vector<FigureCase> figureCases{
    {"Check8COpen",
     155.5,
     8.0,
     1,
     StopBuild::open,
     false,
     {440.0, 18.0, 70.0, 0.25, 0.25, 2.5, 0.0, 0.0, 1.0, 0.25, 0.25},
     65.4064,
     488.5177,
     488.5177,
     122.1294,
     30.5324,
     0.6720,
     2371.3908},
    {"Check8CStopped",
     155.5,
     8.0,
     1,
     StopBuild::stopped,
     false,
     {440.0, 18.0, 70.0, 0.25, 0.25, 2.5, 0.0, 0.0, 1.0, 0.25, 0.25},
     65.4064,
     488.5177,
     488.5177,
     122.1294,
     30.5324,
     0.6720,
     1110.8740},
    {"Check8CHalfStopped",
     155.5,
     8.0,
     1,
     StopBuild::halfStopped,
     false,
     {440.0, 18.0, 70.0, 0.25, 0.25, 2.5, 0.0, 0.0, 1.0, 0.25, 0.25},
     65.4064,
     488.5177,
     488.5177,
     122.1294,
     30.5324,
     0.6720,
     1240.9376},
    {"Check8CHalfStoppedChimney1_5Length1_3",
     155.5,
     8.0,
     1,
     StopBuild::halfStopped,
     false,
     {440.0, 18.0, 70.0, 0.25, 0.25, 2.5, 0.0, 0.0, 1.0, 0.2, 0.3333333333333333},
     65.4064,
     488.5177,
     488.5177,
     122.1294,
     30.5324,
     0.6720,
     1176.2594},
    {"CheckWood8COpenDepth5_4",
     100.0,
     8.0,
     1,
     StopBuild::open,
     true,
     {440.0, 18.0, 70.0, 0.25, 0.25, 2.5, 0.0, 0.0, 1.25, 0.25, 0.25},
     65.4064,
     450.0000,
     none,
     100.0000,
     25.0000,
     0.3689,
     2419.2301},
    {"CheckWood8CStoppedDepth5_4",
     100.0,
     8.0,
     1,
     StopBuild::stopped,
     true,
     {440.0, 18.0, 70.0, 0.25, 0.25, 2.5, 0.0, 0.0, 1.25, 0.25, 0.25},
     65.4064,
     450.0000,
     none,
     100.0000,
     25.0000,
     0.3689,
     1149.8716},
    {"CheckFlueCold",
     155.5,
     8.0,
     1,
     StopBuild::open,
     false,
     {440.0, -10.0, 70.0, 0.25, 0.25, 2.5, 0.0, 0.0, 1.0, 0.25, 0.25},
     65.4064,
     488.5177,
     488.5177,
     122.1294,
     30.5324,
     0.7435,
     2242.4828},
    {"CheckFlueWarm",
     155.5,
     8.0,
     1,
     StopBuild::open,
     false,
     {440.0, 40.0, 70.0, 0.25, 0.25, 2.5, 0.0, 0.0, 1.0, 0.25, 0.25},
     65.4064,
     488.5177,
     488.5177,
     122.1294,
     30.5324,
     0.6248,
     2468.3801},
    {"Check8c3Open",
     19.4,
     8.0,
     49,
     StopBuild::open,
     false,
     {440.0, 18.0, 70.0, 0.25, 0.25, 2.5, 0.0, 0.0, 1.0, 0.25, 0.25},
     1046.5023,
     60.9469,
     60.9469,
     15.2367,
     3.8092,
     0.3341,
     133.0611},
    {"Quinte2_2_3C",
     62.6,
     8.0 / 3,
     1,
     StopBuild::open,
     false,
     {440.0, 18.0, 70.0, 0.25, 0.25, 2.5, 0.0, 0.0, 1.0, 0.25, 0.25},
     196.2192,
     196.6637,
     196.6637,
     49.1659,
     12.2915,
     0.3946,
     773.6141},
    {"Subbass16CStopped",
     324.8,
     16.0,
     1,
     StopBuild::stopped,
     false,
     {440.0, 18.0, 70.0, 0.25, 0.25, 2.5, 0.0, 0.0, 1.0, 0.25, 0.25},
     32.7032,
     1020.3893,
     1020.3893,
     255.0973,
     63.7743,
     1.5311,
     2204.3096},
    {"Untersatz32CStopped",
     500.0,
     32.0,
     1,
     StopBuild::stopped,
     false,
     {440.0, 18.0, 70.0, 0.25, 0.25, 2.5, 0.0, 0.0, 1.0, 0.25, 0.25},
     16.3516,
     1570.7963,
     1570.7963,
     392.6991,
     98.1748,
     1.3963,
     4597.6612},
    {"Rohrfloete8h3Chimney1_6",
     18.0,
     8.0,
     60,
     StopBuild::halfStopped,
     false,
     {440.0, 18.0, 70.0, 0.25, 0.25, 2.5, 0.0, 0.0, 1.0, 0.16666666666666666, 0.25},
     1975.5332,
     56.5487,
     56.5487,
     14.1372,
     3.5343,
     0.9509,
     23.9728},
    {"Rohrfloete4cChimney1_2Length1",
     60.0,
     4.0,
     13,
     StopBuild::halfStopped,
     false,
     {440.0, 18.0, 70.0, 0.25, 0.25, 2.5, 0.0, 0.0, 1.0, 0.5, 1.0},
     261.6256,
     188.4956,
     188.4956,
     47.1239,
     11.7810,
     0.6177,
     267.1000},
    {"Gedackt8f1Cold380",
     48.6,
     8.0,
     30,
     StopBuild::stopped,
     false,
     {380.0, -10.0, 70.0, 0.25, 0.25, 2.5, 0.0, 0.0, 1.0, 0.25, 0.25},
     301.6062,
     152.6814,
     152.6814,
     38.1704,
     9.5426,
     0.4827,
     208.1260},
    {"Open2h3Warm480HighWind",
     7.0,
     2.0,
     60,
     StopBuild::open,
     false,
     {480.0, 40.0, 300.0, 0.25, 0.25, 2.5, 0.0, 0.0, 1.0, 0.25, 0.25},
     8620.5085,
     21.9911,
     21.9911,
     5.4978,
     1.3744,
     0.2310,
     9.6200},
    {"WallAndSeam",
     94.5,
     8.0,
     13,
     StopBuild::open,
     false,
     {440.0, 18.0, 70.0, 0.25, 0.25, 2.5, 0.8, 8.0, 1.0, 0.25, 0.25},
     130.8128,
     296.8805,
     307.3938,
     74.2201,
     18.5550,
     0.6033,
     1159.4822},
    {"Fractions2_9And1_5",
     55.0,
     8.0,
     25,
     StopBuild::open,
     false,
     {440.0, 18.0, 90.0, 0.2222222222222222, 0.2, 3.5, 0.0, 0.0, 1.0, 0.25, 0.25},
     261.6256,
     172.7876,
     172.7876,
     38.3972,
     7.6794,
     0.2608,
     543.7924},
    {"Wood16CStoppedSquare",
     200.0,
     16.0,
     1,
     StopBuild::stopped,
     true,
     {440.0, 18.0, 70.0, 0.25, 0.25, 2.5, 0.0, 0.0, 1.0, 0.25, 0.25},
     32.7032,
     800.0000,
     none,
     200.0000,
     50.0000,
     0.7378,
     2372.7432},
    {"Wood8cOpenDepth3Cutup1_3",
     60.0,
     8.0,
     13,
     StopBuild::open,
     true,
     {440.0, 18.0, 70.0, 0.25, 0.3333333333333333, 2.5, 0.0, 0.0, 3.0, 0.25, 0.25},
     130.8128,
     480.0000,
     none,
     60.0000,
     20.0000,
     0.7556,
     1064.4463},
    {"Wood8CHalfStoppedDepth1_2",
     120.0,
     8.0,
     1,
     StopBuild::halfStopped,
     true,
     {440.0, 18.0, 70.0, 0.25, 0.25, 2.5, 0.0, 0.0, 0.5, 0.25, 0.25},
     65.4064,
     360.0000,
     none,
     120.0000,
     30.0000,
     0.6375,
     1425.3015},
};

// The indices follow the order written above FigureCase::settings; a swap here would still
// compile, since all eleven are doubles. Mouth, cut-up, intonation and wall can vary along the
// compass and are set as one constant value, while the other seven are plain numbers. The shown
// texts stay empty because these tests compare numbers. The build and the material are not set
// here but go to the calculator directly.
PipeSettings settingsOf(const std::array<double, 11>& values)
{
    PipeSettings settings;
    settings.pitch.value = values[0];
    settings.temperature.value = values[1];
    settings.wind.value = values[2];
    settings.mouth = compassValue(values[3], "");
    settings.cutup = compassValue(values[4], "");
    settings.intonation = compassValue(values[5], "");
    settings.wall = compassValue(values[6], "");
    settings.seam.value = values[7];
    settings.depth.value = values[8];
    settings.chimney.value = values[9];
    settings.chimneyLength.value = values[10];
    return settings;
}

// Four decimals: half a unit of the last, and a little for the printing.
constexpr double tolerance = 0.00006;

// Both sides must have a value or both must lack one. The ASSERT leaves this helper alone, not the
// calling test, and so keeps an empty optional from being dereferenced below. The name in "what"
// tells the figures apart, since their failures are reported from the same line.
void expectNear(std::optional<double> actual, std::optional<double> expected, const char* what)
{
    ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
    if (expected) {
        EXPECT_NEAR(*actual, *expected, tolerance) << what;
    }
}

// Goes the way from a tone to its figures: the frequency from tone, footage and pitch, then the
// calculator for one build and material, then the figures from the diameter or width, that
// frequency and the settings at that tone. The frequency is compared first, because the flue and
// the length both depend on it and would fail along with it.
TEST(PipeFigures, CheckValuesOfEveryBuildAndMaterial)
{
    for (const FigureCase& c : figureCases) {
        SCOPED_TRACE(c.name);
        const PipeSettings settings = settingsOf(c.settings);
        // The footage scales the frequency: for the Quinte 2 2/3' it is 8 / (8/3) = 3 times that
        // of 8' C, 3 * 65,4064 = 196,2192 Hz.
        const double frequency = toneFrequency(c.tone, c.footage, settings.pitch.value);
        EXPECT_NEAR(frequency, c.frequency, tolerance);
        const PipeCalculator calculator(settings, c.build, c.wood ? PipeMaterial::wood : PipeMaterial::metal);
        const std::optional<PipeFigures> pipe =
            calculator.figures(c.figure, frequency, calculator.toneSettings(c.tone));
        // Ends the whole test rather than this row, since the lines below read through the
        // optional.
        ASSERT_TRUE(pipe);
        EXPECT_NEAR(pipe->circumference, c.circumference, tolerance);
        expectNear(pipe->plate, c.plate, "plate");
        EXPECT_NEAR(pipe->mouthWidth, c.mouth, tolerance);
        EXPECT_NEAR(pipe->cutup, c.cutup, tolerance);
        EXPECT_NEAR(pipe->flue, c.flue, tolerance);
        expectNear(pipe->length, c.length, "length");
        // The mark is derived from the expected figures, not from the calculated ones. The limit
        // is a third of the cut-up and the comparison is strict: at h3 of the Rohrflöte 3,5343 / 3
        // = 1,1781 mm stands against a flue of 0,9509 mm, which is no mark.
        EXPECT_EQ(pipe->flueTooWide, c.flue > c.cutup / 3);
    }
}

// Along the compass, linear in the tone number between the points: the
// cut-up 1/4 at C, 2/7 at c3, so 1/4 + (2/7 - 1/4) * 24/48 at c1.
TEST(PipeFigures, ValuesAlongTheCompass)
{
    PipeSettings settings;
    // Fits the reader of a single setting to the callback that readCompassValue takes. It hands
    // back the number, the text to show and the message if there is one. The key is fixed here, so
    // the range of the cut-up holds for the value at either point.
    const auto readNumber = [](std::string_view text, double& value, std::string& shown) {
        SettingValue one;
        auto wrong = readSettingValue("cutup", text, one);
        value = one.value;
        shown = one.text;
        return wrong;
    };
    // A returned message means refusal, so an empty optional is the success that is asked for.
    ASSERT_FALSE(readCompassValue("C 1/4; c3 2/7", readNumber, settings.cutup));
    const PipeCalculator calculator(settings, StopBuild::open, PipeMaterial::metal);
    // C is the first point itself. The tone 25 lies 24 of the 48 semitones on the way to c3, which
    // gives 0,25 + 0,0357143 / 2 = 0,2678571. The tone 60 lies beyond the last point at 49 and
    // keeps that point's value of 2/7 instead of running on along the line.
    EXPECT_DOUBLE_EQ(calculator.toneSettings(1).cutup, 0.25);
    EXPECT_DOUBLE_EQ(calculator.toneSettings(25).cutup, 0.25 + (2.0 / 7 - 0.25) * 24 / 48);
    EXPECT_DOUBLE_EQ(calculator.toneSettings(60).cutup, 2.0 / 7);
    // c1, D = 55: H = 0,2678571 * pi * 55 / 4 (Python: 11,5706 mm).
    const auto pipe = calculator.figures(55, toneFrequency(25, 8, 440), calculator.toneSettings(25));
    ASSERT_TRUE(pipe);
    EXPECT_NEAR(pipe->cutup, 11.5706, tolerance);
}

// NaN is in the list because it compares false with everything: a guard that asks whether the
// figure is zero or less would let it through, while one that asks whether it is greater than zero
// stops all three values.
TEST(PipeFigures, NoneForAFigureOfZeroOrLessOrNone)
{
    const PipeSettings settings;
    const PipeCalculator calculator(settings, StopBuild::open, PipeMaterial::metal);
    for (const double figure : {0.0, -12.5, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(calculator.figures(figure, 65.4, calculator.toneSettings(1))) << figure;
    }
}

// --- The settings ------------------------------------------------------------

TEST(PipeSettingValues, InTheirRanges)
{
    struct Case {
        const char* key;
        const char* text;
        double value;
        const char* shown;
    };
    // The shown text is a tidied form of the input. The decimal point becomes a comma ("442.5"
    // gives "442,5"), a plus sign and leading zeros go ("+440" gives "440"), a bare ",5" gets its
    // zero, and "-0" becomes "0". A fraction stays the fraction that was typed: "002/08" is shown
    // as "2/8" and not reduced to 1/4. The values at the ends of a range, such as 380 and 480 Hz,
    // belong to it.
    const std::vector<Case> cases{
        {"pitch", "443", 443, "443"},
        {"pitch", "442,5", 442.5, "442,5"},
        {"pitch", "442.5", 442.5, "442,5"},
        {"pitch", "380", 380, "380"},
        {"pitch", "480", 480, "480"},
        {"pitch", "+440", 440, "440"},
        {"temperature", "-10", -10, "-10"},
        {"temperature", "40", 40, "40"},
        {"temperature", "-0", 0, "0"},
        {"temperature", ",5", 0.5, "0,5"},
        {"wind", "20", 20, "20"},
        {"wind", "300", 300, "300"},
        {"mouth", "1/4", 0.25, "1/4"},
        {"mouth", "2/9", 2.0 / 9, "2/9"},
        {"mouth", "0,25", 0.25, "0,25"},
        {"mouth", "1/2", 0.5, "1/2"},
        {"mouth", "002/08", 0.25, "2/8"},
        {"cutup", "1/5", 0.2, "1/5"},
        {"cutup", "0,001", 0.001, "0,001"},
        {"intonation", "1", 1, "1"},
        {"intonation", "5", 5, "5"},
        {"intonation", "2.75", 2.75, "2,75"},
        {"wall", "0", 0, "0"},
        {"wall", "5", 5, "5"},
        {"seam", "20", 20, "20"},
        {"seam", "7,5", 7.5, "7,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        SettingValue value;
        const auto wrong = readSettingValue(c.key, c.text, value);
        // The message is streamed on failure alone, so the empty optional of a success is not
        // dereferenced.
        ASSERT_FALSE(wrong) << *wrong;
        EXPECT_DOUBLE_EQ(value.value, c.value);
        EXPECT_EQ(value.text, c.shown);
    }
}

TEST(PipeSettingValues, OutsideTheirRangesOrNoNumber)
{
    struct Case {
        const char* key;
        const char* text;
        const char* message;
    };
    // Three refusals are told apart: no number, too many digits, and outside the range. The digits
    // are judged before the value, so "0000000000000440" is too long although 440 would be in the
    // range. A fraction is no number for the pitch, even "880/2", but is one for the mouth, where
    // "3/4" is read and found too large. A sign goes with a decimal number and not with a
    // fraction: "-0,25" is outside the range, "-1/4" is no number. Zero is refused for the mouth
    // and taken for the wall.
    const std::vector<Case> cases{
        {"pitch", "379,9", "Stimmton a1 \"379,9\" außerhalb des Bereichs 380 bis 480 Hz"},
        {"pitch", "480,1", "Stimmton a1 \"480,1\" außerhalb des Bereichs 380 bis 480 Hz"},
        {"pitch", "a", "Stimmton a1 \"a\" ist keine Zahl, erwartet 380 bis 480 Hz"},
        {"pitch", "", "Stimmton a1 \"\" ist keine Zahl, erwartet 380 bis 480 Hz"},
        {"pitch", "4.4e2", "Stimmton a1 \"4.4e2\" ist keine Zahl, erwartet 380 bis 480 Hz"},
        {"pitch", "inf", "Stimmton a1 \"inf\" ist keine Zahl, erwartet 380 bis 480 Hz"},
        {"pitch", "nan", "Stimmton a1 \"nan\" ist keine Zahl, erwartet 380 bis 480 Hz"},
        {"pitch", "44 0", "Stimmton a1 \"44 0\" ist keine Zahl, erwartet 380 bis 480 Hz"},
        {"pitch", "440,0,0", "Stimmton a1 \"440,0,0\" ist keine Zahl, erwartet 380 bis 480 Hz"},
        {"pitch", "-", "Stimmton a1 \"-\" ist keine Zahl, erwartet 380 bis 480 Hz"},
        {"pitch", "880/2", "Stimmton a1 \"880/2\" ist keine Zahl, erwartet 380 bis 480 Hz"},
        {"pitch", "0000000000000440",
         "Stimmton a1 \"0000000000000440\" ist zu lang (höchstens 12 Ziffern), erwartet 380 bis 480 Hz"},
        // Values from outside are quoted so that they cannot reach the terminal as they stand.
        {"pitch", "1\n2", "Stimmton a1 \"1\\n2\" ist keine Zahl, erwartet 380 bis 480 Hz"},
        {"pitch", "\x1B[2J\t\xFF",
         "Stimmton a1 \"\\x1B[2J\\t\\xFF\" ist keine Zahl, erwartet 380 bis 480 Hz"},
        {"temperature", "-10,5", "Temperatur \"-10,5\" außerhalb des Bereichs -10 bis 40 °C"},
        {"temperature", "41", "Temperatur \"41\" außerhalb des Bereichs -10 bis 40 °C"},
        {"wind", "19", "Winddruck \"19\" außerhalb des Bereichs 20 bis 300 mm WS"},
        {"wind", "301", "Winddruck \"301\" außerhalb des Bereichs 20 bis 300 mm WS"},
        {"mouth", "0", "Labium \"0\" außerhalb des Bereichs über 0 bis 1/2"},
        {"mouth", "0,000000000001",
         "Labium \"0,000000000001\" ist zu lang (höchstens 12 Ziffern), erwartet über 0 bis 1/2"},
        {"mouth", "0/4", "Labium \"0/4\" außerhalb des Bereichs über 0 bis 1/2"},
        {"mouth", "3/4", "Labium \"3/4\" außerhalb des Bereichs über 0 bis 1/2"},
        {"mouth", "0,51", "Labium \"0,51\" außerhalb des Bereichs über 0 bis 1/2"},
        {"mouth", "1/0", "Labium \"1/0\" ist keine Zahl, erwartet über 0 bis 1/2 (z. B. 1/4, 2/9 oder 0,25)"},
        {"mouth", "-1/4",
         "Labium \"-1/4\" ist keine Zahl, erwartet über 0 bis 1/2 (z. B. 1/4, 2/9 oder 0,25)"},
        {"mouth", "1/4/2",
         "Labium \"1/4/2\" ist keine Zahl, erwartet über 0 bis 1/2 (z. B. 1/4, 2/9 oder 0,25)"},
        {"cutup", "-0,25", "Aufschnitt \"-0,25\" außerhalb des Bereichs über 0 bis 1/2"},
        {"intonation", "0,9", "Intonationszahl \"0,9\" außerhalb des Bereichs 1 bis 5"},
        {"intonation", "5,1", "Intonationszahl \"5,1\" außerhalb des Bereichs 1 bis 5"},
        {"wall", "-0,1", "Wandstärke \"-0,1\" außerhalb des Bereichs 0 bis 5 mm"},
        {"wall", "5,01", "Wandstärke \"5,01\" außerhalb des Bereichs 0 bis 5 mm"},
        {"seam", "21", "Lötzugabe \"21\" außerhalb des Bereichs 0 bis 20 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        // Filled with a text of its own first, so that a refused reading that still wrote its
        // result would be seen.
        SettingValue value{1, "unberührt"};
        const auto wrong = readSettingValue(c.key, c.text, value);
        ASSERT_TRUE(wrong);
        EXPECT_EQ(*wrong, c.message);
        EXPECT_EQ(value.text, "unberührt");
    }
}

// A file's keys and sections as the analysis reads them.
PipeSettingsFile settingsFile(const fs::path& file, std::string_view text)
{
    // The text goes through the program's own parser, so line numbers, sections and comments are
    // counted as they are in a real file.
    const ParsedSettings parsed =
        parseSettingsText(text, "/home/orgel", SettingsKeys{true, pipeSettingKeys(), true});
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and this function has
    // to return one. The same holds for sourceOf below.
    EXPECT_FALSE(parsed.error) << parsed.error->expected;
    PipeSettingsFile content{file, parsed.values.pipeEntries, parsed.values.sections};
    // The parser got a text and no file name, so the name is written into the entries afterwards.
    // resolvePipeSettingFiles is expected to deliver its entries with the file filled in too.
    for (SettingsEntry& entry : content.entries) {
        entry.file = file;
    }
    return content;
}

PipeSettingsSource sourceOf(const fs::path& file, std::string_view text)
{
    PipeSettingsSource source;
    const auto wrong = readPipeSettingsSource(settingsFile(file, text), file.string(), source);
    EXPECT_FALSE(wrong) << *wrong;
    return source;
}

// Every key of the one table is taken by the files; the keys written out
// here are the documented ones, so that a key dropped from the table fails.
TEST(PipeSettingKeys, EveryDocumentedKeyIsAccepted)
{
    const std::vector<std::string_view> documented{
        "pitch", "temperature", "wind",         "mouth",    "cutup",   "intonation",    "wall",
        "seam",  "depth",       "build",        "material", "chimney", "chimneylength", "allowance",
        "foot",  "toe",         "footpressure", "footwall", "tin",     "tinprice",      "leadprice"};
    // Both lists are sorted before they are compared, so the order of the table is free. A key
    // that is added to the table and not to the list above fails as well as one that is dropped.
    std::vector<std::string_view> keys = pipeSettingKeys();
    std::sort(keys.begin(), keys.end());
    std::vector<std::string_view> expected = documented;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keys, expected);
    // The value is 1 throughout, although it is out of range for the pitch and no word for a
    // build. The parser takes a text that is not empty as it stands; ranges and words are judged
    // later, in readPipeSettingsSource.
    std::string text;
    for (const std::string_view key : documented) {
        text += std::string(key) + " = 1\n";
    }
    const ParsedSettings parsed =
        parseSettingsText(text, "/home/orgel", SettingsKeys{true, pipeSettingKeys(), false});
    EXPECT_FALSE(parsed.error) << parsed.error->expected;
    EXPECT_EQ(parsed.values.pipeEntries.size(), documented.size());
}

TEST(PipeSettingsResolved, DefaultsFilesAndOptions)
{
    // Without sources and options the plan gives the built-in defaults. The build stays empty
    // there, which leaves the choice to the stop's name, and the origins name the defaults alone.
    PipePlan defaults({}, PipeOptions{});
    const PipeSettings plain = defaults.settingsFor(ListNames{"Dom", "HW", "Prinzipal", "8'", "03.07.00"});
    EXPECT_EQ(plain.pitch.text, "440");
    EXPECT_EQ(compassValueText(plain.mouth), "1/4");
    EXPECT_EQ(compassValueText(plain.intonation), "2,5");
    EXPECT_FALSE(plain.build);
    EXPECT_EQ(plain.origins, std::vector<std::string>{"Vorgaben"});

    // A later line over an earlier, printer and temp no business of these.
    std::vector<PipeSettingsSource> sources;
    // The pitch stands twice in this file and the later line wins, 442 over 443. The mouth of 2/9
    // is there to be beaten by the option of 1/5, and the temperature is left out so that the
    // default of 18 shows through.
    sources.push_back(
        sourceOf("/etc/scalelist.conf",
                 "printer = |lp -d werkstatt\npitch = 443\nmouth = 2/9\npitch = 442\ntemp = ~/x\n"));
    PipeOptions options;
    // takePipeOption returns a message on refusal and otherwise adds to the options. An option
    // without a value of its own gets nullopt in its place.
    ASSERT_FALSE(takePipeOption("--mouth", "1/5", options));
    ASSERT_FALSE(takePipeOption("--stopped", std::nullopt, options));
    ASSERT_FALSE(takePipeOption("--wood", std::nullopt, options));
    PipePlan plan(std::move(sources), options);
    const PipeSettings settings = plan.settingsFor(ListNames{"Dom", "HW", "Prinzipal", "8'", "03.07.00"});
    EXPECT_EQ(settings.pitch.value, 442);
    EXPECT_EQ(compassValueText(settings.mouth), "1/5");
    EXPECT_EQ(settings.temperature.text, "18");
    EXPECT_EQ(settings.build, StopBuild::stopped);
    EXPECT_EQ(settings.buildOrigin, "aus --stopped");
    EXPECT_EQ(settings.material, PipeMaterial::wood);
    EXPECT_EQ(settings.materialOrigin, "aus --wood");
    // Sources are named from the lowest rank to the highest. The three options taken above make
    // one entry together.
    EXPECT_EQ(settings.origins, (std::vector<std::string>{"Vorgaben", "/etc/scalelist.conf", "Optionen"}));
}

// Lowest first: the system's file, the user's, the plan, the options; in
// one file the top keys, DIVISION/*, STOP, DIVISION/STOP,
// ORGAN/DIVISION/*, ORGAN/DIVISION/STOP, the later of equal ranks winning.
TEST(PipeSettingsResolved, SectionsByTheirRank)
{
    std::vector<PipeSettingsSource> sources;
    sources.push_back(sourceOf("/etc/scalelist.conf", "[Gedackt]\ncutup = 1/3\nwind = 75\n"));
    sources.push_back(sourceOf("plan",
                               "wind = 60\n"
                               "[Dom/SW/Gedackt]\nintonation = 3\n"
                               "[Dom/SW/*]\nintonation = 2\nwall = 1\n"
                               "[SW/Gedackt]\nwall = 2\n"
                               "[Gedackt]\nwall = 3\nseam = 4\n"
                               "[SW/*]\nseam = 5\npitch = 441\n"
                               "[Gedackt 4']\npitch = 442\n"
                               "[Rohrflöte]\nbuild = gedackt\n"));
    PipePlan plan(std::move(sources), PipeOptions{});
    const ListNames sw{"Dom", "SW", "Gedackt", "8'", "03.07.00"};
    const ListNames hw{"Dom", "HW", "Gedackt", "4'", "03.07.00"};
    // The plan learns here which lists there are. This has to come before unmatched() is asked,
    // which reports the sections that fit none of them.
    plan.noteNamed(sw);
    plan.noteNamed(hw);
    const PipeSettings gedackt = plan.settingsFor(sw);
    EXPECT_EQ(compassValueText(gedackt.cutup), "1/3");
    EXPECT_EQ(gedackt.wind.text, "60");  // a plan's top key over a section of scalelist.conf
    EXPECT_EQ(compassValueText(gedackt.intonation), "3");
    EXPECT_EQ(compassValueText(gedackt.wall), "1");
    EXPECT_EQ(gedackt.seam.text, "4");
    EXPECT_EQ(gedackt.pitch.text, "441");
    EXPECT_EQ(gedackt.origins, (std::vector<std::string>{"Vorgaben", "/etc/scalelist.conf [Gedackt]", "plan",
                                                         "plan [SW/*]", "plan [Gedackt]", "plan [SW/Gedackt]",
                                                         "plan [Dom/SW/*]", "plan [Dom/SW/Gedackt]"}));
    const PipeSettings four = plan.settingsFor(hw);
    EXPECT_EQ(four.pitch.text, "442");
    EXPECT_EQ(four.seam.text, "4");
    const auto unmatched = plan.unmatched(1);
    ASSERT_EQ(unmatched.size(), 1u);
    EXPECT_EQ(unmatched[0]->text, "Rohrflöte");
    EXPECT_EQ(unmatched[0]->line, 17);
}

TEST(PipeSettingsResolved, BadLinesAndSectionsNameTheirFileAndLine)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const std::vector<Case> cases{
        {"# Werkstatt\npitch = 443\nwind = 10\n",
         "p.plan, Zeile 3: Winddruck \"10\" außerhalb des Bereichs 20 bis 300 mm WS"},
        {"[Gedackt]\ncutup = 1/3\n[ Gedackt ]\n", "p.plan, Zeile 3: [Gedackt] steht schon in Zeile 1"},
        {"[Pedal/*]\n[Pedal / * ]\n", "p.plan, Zeile 2: [Pedal / *] steht schon in Zeile 1"},
        {"[Gedackt]\ncutup = c3 1/3; C 1/4\n", "p.plan, Zeile 2: Töne nicht steigend"},
        {"build = holz\n",
         "p.plan, Zeile 1: Bauart \"holz\" gibt es nicht, erwartet offen, gedackt, halbgedackt, zunge oder "
         "konisch"},
        {"material = stein\n",
         "p.plan, Zeile 1: Material \"stein\" gibt es nicht, erwartet metall oder holz"},
        {"depth = 4\n", "p.plan, Zeile 1: Tiefe \"4\" außerhalb des Bereichs 1/2 bis 3"},
        {"chimney = 0\n", "p.plan, Zeile 1: Röhrchen \"0\" außerhalb des Bereichs über 0 bis 1/2"},
        {"chimneylength = 5/4\n",
         "p.plan, Zeile 1: Röhrchenlänge \"5/4\" außerhalb des Bereichs über 0 bis 1"},
        {"[]\n", "p.plan, Zeile 1: []: keine Liste genannt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PipeSettingsSource source;
        // The parser has to accept these texts, as settingsFile checks; the refusal comes from the
        // second step, which knows ranges, words, points and section names. Hence even "[]" gets
        // this far.
        const auto wrong = readPipeSettingsSource(settingsFile("p.plan", c.text), "p.plan", source);
        ASSERT_TRUE(wrong);
        EXPECT_EQ(*wrong, c.message);
    }
}

TEST(PipeOptionsTaken, ValuesAndConflicts)
{
    // The option is known by its dashes, so the bare key "pitch" is none. "--pipes" and
    // "--printer" are no pipe options either.
    EXPECT_TRUE(isPipeOption("--pitch"));
    EXPECT_TRUE(pipeOptionTakesValue("--seam"));
    EXPECT_TRUE(pipeOptionTakesValue("--build"));
    EXPECT_TRUE(pipeOptionTakesValue("--chimneylength"));
    EXPECT_TRUE(isPipeOption("--wood"));
    EXPECT_TRUE(isPipeOption("--half-stopped"));
    EXPECT_FALSE(pipeOptionTakesValue("--wood"));
    EXPECT_FALSE(isPipeOption("--pipes"));
    EXPECT_FALSE(isPipeOption("--printer"));
    EXPECT_FALSE(isPipeOption("pitch"));

    // The same options go through all the calls below, so their order matters: what was taken
    // earlier is what a later call collides with. The refused pitch and cut-up come first and do
    // not stand in the way of the rest.
    PipeOptions options;
    EXPECT_EQ(takePipeOption("--pitch", "500", options),
              "--pitch: Stimmton a1 \"500\" außerhalb des Bereichs 380 bis 480 Hz");
    EXPECT_EQ(takePipeOption("--cutup", "C 1/4; C 1/3", options), "--cutup: Töne nicht steigend");
    // "--open" and "--build offen" name the same build and do not collide. "--stopped" then
    // contradicts them, and the message names "--open". The same rule holds for "--wood" against
    // "--material metall".
    ASSERT_FALSE(takePipeOption("--open", std::nullopt, options));
    ASSERT_FALSE(takePipeOption("--build", "offen", options));
    EXPECT_EQ(takePipeOption("--stopped", std::nullopt, options),
              "\"--open\" und \"--stopped\" schließen sich aus");
    ASSERT_FALSE(takePipeOption("--wood", std::nullopt, options));
    EXPECT_EQ(takePipeOption("--material", "metall", options),
              "\"--wood\" und \"--material\" schließen sich aus");
}

// The interactive programs read the same files: the pipe keys must not keep
// them from starting, sections are skipped, and the analysis gets both.
TEST(SettingsFileWithPipeKeys, TakenByTheProgramsAndHandedToTheAnalysis)
{
    // Stands in for the disk: the path is the key, the content the value. The first file is the
    // system's, the second the user's, found through the environment below.
    const std::map<fs::path, std::string> files{
        {"/etc/scalelist.conf",
         "printer = /dev/lp1\npitch = 443\ntemperature = 15\n[Gedackt]\ncutup = 1/3\n"},
        {"/cfg/scalelist/scalelist.conf",
         "\n\nwind = 80\nwall = 0,5\nseam = 8\nmouth = 2/9\ncutup = 1/5\n"
         "intonation = 3\ntemp = ~/Listen\n"},
    };
    // Answers one variable and denies the rest, so the environment of the machine that runs the
    // tests has no influence on the paths.
    const auto environment = [](std::string_view name) -> std::optional<std::string> {
        return name == "XDG_CONFIG_HOME" ? std::optional<std::string>("/cfg") : std::nullopt;
    };
    // An empty result says that the file does not exist, which is different from a file that is
    // empty.
    const auto read = [&files](const fs::path& file) -> std::optional<std::string> {
        const auto found = files.find(file);
        return found == files.end() ? std::nullopt : std::optional(found->second);
    };
    const std::vector<std::string_view> keys = pipeSettingKeys();
    // The programs get the pipe keys passed in as known and take nothing but their own settings
    // from the files: the printer from the system's file, the directory from the user's, with ~
    // replaced by the home directory given in the call.
    const DeviceSettings device = resolveDeviceSettings("/etc", environment, "/home/orgel", read, keys);
    EXPECT_EQ(device.printer, "/dev/lp1");
    EXPECT_EQ(device.tempDirectory, fs::path("/home/orgel/Listen"));

    const std::vector<PipeSettingsFile> read2 =
        resolvePipeSettingFiles("/etc", environment, "/home/orgel", read, keys);
    ASSERT_EQ(read2.size(), 2U);
    ASSERT_EQ(read2[0].entries.size(), 3U);
    EXPECT_EQ(read2[0].entries[0].file, fs::path("/etc/scalelist.conf"));
    EXPECT_EQ(read2[0].entries[0].line, 2);
    EXPECT_EQ(read2[0].entries[0].key, "pitch");
    EXPECT_EQ(read2[0].entries[2].section, 0);
    ASSERT_EQ(read2[0].sections.size(), 1U);
    EXPECT_EQ(read2[0].sections[0].selector, "Gedackt");
    EXPECT_EQ(read2[1].entries.size(), 6U);
    EXPECT_EQ(read2[1].entries[0].line, 3);

    // An empty value and an unknown key stay refused, for all three.
    for (const char* text : {"pitch =\n", "pich = 443\n"}) {
        const std::map<fs::path, std::string> bad{{"/etc/scalelist.conf", text}};
        const auto readBad = [&bad](const fs::path& file) -> std::optional<std::string> {
            const auto found = bad.find(file);
            return found == bad.end() ? std::nullopt : std::optional(found->second);
        };
        // The programs refuse such a file too, even though the faulty line is a pipe setting that
        // they make no use of.
        EXPECT_THROW(resolveDeviceSettings("/etc", environment, "/home/orgel", readBad, keys), SettingsError)
            << text;
        EXPECT_THROW(resolvePipeSettingFiles("/etc", environment, "/home/orgel", readBad, keys),
                     SettingsError)
            << text;
    }
}

// --- The program -------------------------------------------------------------

class PipesRun : public ScratchDirectoryTest {
protected:
    // The program in-process with the configuration files given here in
    // place of the machine's.
    Outcome run(const std::vector<std::string>& arguments)
    {
        // Takes the place of the search for configuration files. It hands out the prepared files
        // or throws, as an unreadable file would. The keys in its argument are ignored, because
        // the files were parsed beforehand by settingsFile. The object lives in this function and
        // is passed by address, which is enough since runAnalysis has returned before it is
        // destroyed.
        const PipeConfiguration configured = [this](std::span<const std::string_view>) {
            if (configurationError) {
                throw SettingsError(*configurationError);
            }
            return configuration;
        };
        return runAnalysis(arguments, &configured);
    }

    // In rising rank, the system's file before the user's. Left empty it means a machine without
    // configuration, so the defaults hold.
    std::vector<PipeSettingsFile> configuration;
    // When set, it takes precedence over the files above and is thrown as a SettingsError.
    std::optional<std::string> configurationError;
    // Organ, division, stop and footage, then pairs of tone number and figure, so {1, 155.5F} is C
    // with 155,5 mm. The lists here are chosen by what their names and footages lead to: a
    // stopped, an open, a half-stopped, a reed and a conical stop, and a mixture whose "4-5f"
    // cannot be read as a length.
    const TypedList gedackt{"Dom", "SW", "Gedackt", "8", {{1, 155.5F}, {2, 150.0F}}};
    const TypedList prinzipal{"Dom", "HW", "Prinzipal", "8", {{1, 155.5F}, {49, 19.4F}}};
    const TypedList mixtur{"Dom", "HW", "Mixtur", "4-5f", {{1, 100}, {2, 95}}};
    const TypedList untersatz{"Dom", "Pedal", "Untersatz", "32", {{1, 500}, {2, 480}}};
    const TypedList rohrfloete{"Dom", "OW", "Rohrflöte", "8", {{1, 155.5F}, {2, 150}}};
    const TypedList trompete{"Dom", "HW", "Trompete", "8", {{1, 150}, {2, 145}}};
    const TypedList spitzfloete{"Dom", "OW", "Spitzflöte", "4", {{1, 90}, {2, 87}}};
};

// Head, rows and end are kept apart so that a test can put a table together from the head, its own
// rows and the end. The rows are compared with their padding, so a column that changes its width
// breaks these texts and the rows in the tests alike.
const std::string_view tableHead =
    "╔══════╤════════╤══════╤═══════╤═══════╤═════════╤═════════╤════════╤═════════╗\n"
    "║ Ton  │  Freq. │    ⌀ │Umfang │Platte │Lab.-Br. │Aufschn. │Kernsp. │Körperl. ║\n"
    "║      │     Hz │   mm │    mm │    mm │      mm │      mm │     mm │      mm ║\n"
    "╟──────┼────────┼──────┼───────┼───────┼─────────┼─────────┼────────┼─────────╢\n";
const std::string_view tableEnd =
    "╚══════╧════════╧══════╧═══════╧═══════╧═════════╧═════════╧════════╧═════════╝\n";
// The Zuschnitt under every table of metal pipes, at the defaults.
const std::string_view cutDefaults =
    "  Zuschnitt: Stimmzugabe 0 mm, Fußlänge nicht angegeben, Fußdruck 1 des\n"
    "             Winddrucks, Wandstärke des Fußes wie die des Körpers\n";
// This table has three heading lines where the pipe table has two, and its tone column is one
// narrower. The narrower column matters for the marks, which are written there with less room.
const std::string_view cutHead =
    "╔═════╤════════╤════════╤═══════╤═════════╤════════╤═══════╤════════╤═════════╗\n"
    "║ Ton │ Platte │ Platte │   Fuß │ Fußloch │      R │     r │ Winkel │ Gewicht ║\n"
    "║     │ Breite │  Länge │       │         │        │       │        │         ║\n"
    "║     │     mm │     mm │    mm │      mm │     mm │    mm │      ° │       g ║\n"
    "╟─────┼────────┼────────┼───────┼─────────┼────────┼───────┼────────┼─────────╢\n";
const std::string_view cutEnd =
    "╚═════╧════════╧════════╧═══════╧═════════╧════════╧═══════╧════════╧═════════╝\n";
// Follows the cut list when neither the foot's length nor the tin is given; the columns of the
// foot and the weight then hold dashes.
const std::string_view metalDefaults =
    "  Fuß nicht gerechnet: kein --foot\n"
    "  Gewicht nicht gerechnet: kein --tin\n";

// The columns of a line of UTF-8 text.
std::size_t columnsOf(std::string_view line)
{
    // Counts the bytes that do not continue a UTF-8 character, which gives the number of
    // characters: "°C" has three bytes and counts 2. That equals the width on the screen as long
    // as a character takes one column, as the letters and lines of the report do.
    return static_cast<std::size_t>(std::count_if(
        line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The lines broken before column 80 joined again, so that a check does
// not depend on the length of a scratch directory's name.
std::string unwrapped(std::string text)
{
    // A break followed by at least four blanks counts as a continuation, and the break with its
    // whole indent becomes one blank: "Vorgaben,", a new line and a deep indent before "Optionen"
    // turn into "Vorgaben, Optionen". The ordinary lines of the report are indented by two blanks
    // and stay apart. The search goes on from the same place, which now holds a blank.
    for (std::size_t at = text.find("\n    "); at != std::string::npos; at = text.find("\n    ", at)) {
        const std::size_t word = text.find_first_not_of(' ', at + 1);
        text.replace(at, word - at, " ");
    }
    return text;
}

// Every line at most 79 columns, but those that name one of the files.
void expectNarrow(const std::string& out, std::initializer_list<std::string> files)
{
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        const std::string line = out.substr(start, end - start);
        // A line with a file's name may be wider, because the path of the scratch directory
        // differs from machine to machine.
        const auto names = [&line](const std::string& file) { return line.find(file) != std::string::npos; };
        if (std::none_of(files.begin(), files.end(), names)) {
            EXPECT_LE(columnsOf(line), 79U) << line;
        }
        start = end + 1;
    }
}

// Compares the whole output, so a change to a line, a blank or the order of the report shows here
// first; most other table tests look for pieces of it. The plate's length in the cut list equals
// the body's length in the table above, 1110,9 mm, because the allowance is 0 by default.
TEST_F(PipesRun, TableOfAStoppedStopByItsName)
{
    const std::string dom = file("dom.txt", storedFile({gedackt}));
    const Outcome r = run({"--pipes", dom});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // C stopped, D = 155,5: L 1080,3416 + H 30,5324 = 1110,8740; Cs, D =
    // 150: 69,2957 Hz, 471,2389, 117,8097, 29,4524, 0,6771 and 1014,9945 +
    // 29,4524 = 1044,4469 mm (Python, as above).
    EXPECT_EQ(r.out, "Pfeifenmaße aus " + dom +
                         ", Zeile 1\n"
                         "  Orgel:     Dom\n"
                         "  Werk:      SW\n"
                         "  Register:  Gedackt\n"
                         "  Fußzahl:   8'\n"
                         "  Datum:     03.07.00\n"
                         "  Bauart:    gedackt, nach dem Registernamen\n"
                         "  Einstellungen: Vorgaben\n"
                         "  Stimmton:  a1 = 440 Hz bei 18 °C\n"
                         "  Wind:      70 mm WS, Intonationszahl 2,5\n"
                         "  Labium:    1/4 des Umfangs, Aufschnitt 1/4 der Labienbreite\n"
                         "  Platte:    Wandstärke 0 mm, Lötzugabe 0 mm\n" +
                         std::string(tableHead) +
                         "║ C    │   65,4 │155,5 │ 488,5 │ 488,5 │   122,1 │    30,5 │   0,67 │  1110,9 ║\n"
                         "║ Cs   │   69,3 │150,0 │ 471,2 │ 471,2 │   117,8 │    29,5 │   0,68 │  1044,4 ║\n" +
                         std::string(tableEnd) + std::string(cutDefaults) + std::string(cutHead) +
                         "║ C   │  488,5 │ 1110,9 │     - │       - │      - │     - │      - │       - ║\n"
                         "║ Cs  │  471,2 │ 1044,4 │     - │       - │      - │     - │      - │       - ║\n" +
                         std::string(cutEnd) + std::string(metalDefaults) + "\n");
}

// The list is typed with C and c3 alone. The table still runs in octaves: one rule under the head
// and one before each of c, c1, c2 and c3 make five, and the cut list has the same five.
TEST_F(PipesRun, OctavesRuledAndTheCheckValuesAtC3)
{
    const std::string dom = file("dom.txt", storedFile({prinzipal}));
    const Outcome r = run({"--pipes", dom});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("  Bauart:    offen, nach dem Registernamen\n"), std::string::npos);
    // 2340,8584 + 30,5324; c3: 129,2519 + 3,8092, flue 0,3341 (Python).
    EXPECT_NE(r.out.find("║ C    │   65,4 │155,5 │ 488,5 │ 488,5 │   122,1 │    30,5 │   0,67 │  2371,4 ║\n"),
              std::string::npos)
        << r.out;
    const std::string c3 =
        "║\n"
        "╟──────┼────────┼──────┼───────┼───────┼─────────┼─────────┼────────┼─────────╢\n"
        "║ c3   │ 1046,5 │ 19,4 │  60,9 │  60,9 │    15,2 │     3,8 │   0,33 │   133,1 ║\n";
    EXPECT_NE(r.out.find(c3), std::string::npos) << r.out;
    std::size_t rules = 0;
    // The search goes on one byte further, inside the character just found. That is harmless,
    // since the sign is looked for with all its bytes and cannot match from its own middle.
    for (std::size_t at = r.out.find("╟"); at != std::string::npos; at = r.out.find("╟", at + 1)) {
        ++rules;
    }
    // Five in the pipe table, five in the Zuschnitt.
    EXPECT_EQ(rules, 10U);
    expectNarrow(r.out, {dom});
}

TEST_F(PipesRun, SettingsFromTheFilesAndTheOptionsAreShown)
{
    const std::string dom = file("dom.txt", storedFile({gedackt}));
    // The file gives pitch, temperature, wall and seam, and the options below give the rest, so
    // the expected block shows both sources side by side. The wind is in neither the file nor the
    // defaults at 90, so it proves the option.
    configuration = {settingsFile("/home/orgel/.config/scalelist/scalelist.conf",
                                  "pitch = 443\ntemperature = 15\nwall = 0,8\nseam = 8\n")};
    // Both ways of giving a value are used, "--mouth=2/9" and "--cutup" followed by "0,2".
    // "--open" has to beat the name, by which a Gedackt is stopped. The report repeats a fraction
    // as a fraction and a decimal number as one.
    const Outcome r = run({"--pipes", "--open", "--mouth=2/9", "--cutup", "0,2", "--wind", "90", dom});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  Bauart:    offen, aus --open\n"
                         "  Einstellungen: Vorgaben, /home/orgel/.config/scalelist/scalelist.conf,\n"
                         "                 Optionen\n"
                         "  Stimmton:  a1 = 443 Hz bei 15 °C\n"
                         "  Wind:      90 mm WS, Intonationszahl 2,5\n"
                         "  Labium:    2/9 des Umfangs, Aufschnitt 0,2 der Labienbreite\n"
                         "  Platte:    Wandstärke 0,8 mm, Lötzugabe 8 mm\n"),
              std::string::npos)
        << r.out;
    // C open at 443 Hz, 15 °C, m = 2/9, k = 0,2, 90 mm WS, plate
    // pi * (155,5 + 0,8) + 8: 65,8523 Hz, 499,0309, 108,5595, 21,7119,
    // 0,1925 and 2251,2111 + 21,7119 = 2272,9230 mm (Python).
    EXPECT_NE(r.out.find("║ C    │   65,9 │155,5 │ 488,5 │ 499,0 │   108,6 │    21,7 │   0,19 │  2272,9 ║\n"),
              std::string::npos)
        << r.out;
}

// Build and material come from different places here, so the line gives a reason in brackets for
// either. Wood has no line for the plate but one for the depth, and the mouth is as wide as the
// pipe instead of a share of the circumference. The expected text ends with the corner of the
// table to show that no further setting follows.
TEST_F(PipesRun, WoodenPipes)
{
    const std::string dom = file("dom.txt", storedFile({gedackt}));
    const Outcome r = run({"--pipes", "--wood", dom});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("  Bauart:    gedackt (nach dem Registernamen), Holz (aus --wood)\n"
                         "  Einstellungen: Vorgaben, Optionen\n"
                         "  Stimmton:  a1 = 440 Hz bei 18 °C\n"
                         "  Wind:      70 mm WS, Intonationszahl 2,5\n"
                         "  Labium:    so breit wie die Pfeife, Aufschnitt 1/4 der Labienbreite\n"
                         "  Tiefe:     1 der inneren Weite\n"
                         "╔"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("║ Ton  │  Freq. │Weite │Umfang │Platte │"), std::string::npos);
    // Square, b = 155,5, stopped: 622,0, 155,5, 38,8750, 1,3872 and
    // 1080,3416 + 38,8750 = 1119,2166 mm (Python).
    EXPECT_NE(r.out.find("║ C    │   65,4 │155,5 │ 622,0 │     - │   155,5 │    38,9 │   1,39 │  1119,2 ║\n"),
              std::string::npos)
        << r.out;
}

TEST_F(PipesRun, AMixtureNeedsAFootage)
{
    const std::string dom = file("dom.txt", storedFile({mixtur}));
    // An unreadable footage is no error: the status stays 0, the head of the list is printed, and
    // a note stands where the table would be.
    const Outcome without = run({"--pipes", dom});
    EXPECT_EQ(without.status, 0);
    EXPECT_TRUE(
        without.out.ends_with("  Platte:    Wandstärke 0 mm, Lötzugabe 0 mm\n"
                              "  Fußzahl \"4-5f\" nicht lesbar: keine Pfeifenmaße (Fußzahl mit --footage\n"
                              "    angeben)\n\n"))
        << without.out;
    EXPECT_EQ(without.out.find("╔"), std::string::npos);

    // 2' C open with D = 100: 261,6256 Hz, 314,1593, 78,5398, 19,6350,
    // 2,8597 and 477,5541 + 19,6350 = 497,1890 mm (Python).
    const Outcome given = run({"--pipes", "--footage", "2", dom});
    EXPECT_NE(
        given.out.find("║ C    │  261,6 │100,0 │ 314,2 │ 314,2 │    78,5 │    19,6 │   2,86 │   497,2 ║\n"),
        std::string::npos)
        << given.out;
    EXPECT_TRUE(given.out.ends_with(
        "  gerechnet mit der Fußzahl von --footage\n" + std::string(cutDefaults) + std::string(cutHead) +
        "║ C   │  314,2 │  497,2 │     - │       - │      - │     - │      - │       - ║\n"
        "║ Cs  │  298,5 │  468,3 │     - │       - │      - │     - │      - │       - ║\n" +
        std::string(cutEnd) + std::string(metalDefaults) + "\n"))
        << given.out;
}

TEST_F(PipesRun, NoFigureAndNoLengthAreDashesWithMarksAndNotes)
{
    // The program takes no figure of 0: it is written into its file.
    const TypedList wide{"Dom", "HW", "Blockflöte", "1", {{59, 160}, {60, 150}}};
    // The figure of 160 is typed so that there is a text to look for. Its replacement has the same
    // five characters, so the columns of the stored line stay where they were.
    std::string bytes = storedFile({wide});
    const std::size_t at = bytes.find("160.0");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 5, "  0.0");
    const std::string dom = file("dom.txt", bytes);
    const Outcome r = run({"--pipes", dom});
    // Two kinds of dash meet in one table. At b3 the figure is 0 and nothing but the frequency can
    // be given. At h3 the figure is good, but the pipe is far too wide for its pitch, so the
    // length falls below zero and has its own note, while the circumference and the mouth stay.
    // The cut list follows: h3 has a plate width and no plate length.
    EXPECT_EQ(r.status, 0);
    // 1' b3 at 14917,2404 Hz; h3 at 15804,2656 Hz, L = -253,4 mm, the flue
    // 35219,70 mm (Python).
    EXPECT_NE(r.out.find("║ b3   │14917,2 │  0,0 │     - │     - │       - │       - │      - │       - ║\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("║ h3 ! │15804,3 │150,0 │ 471,2 │ 471,2 │   117,8 │    29,5 │    ### │       - ║\n"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(
        r.out.ends_with(std::string(tableEnd) +
                        "  \"-\": Mensurangabe 0 oder weniger, keine Maße\n"
                        "  ! Kernspalte über 1/3 des Aufschnitts: h3\n"
                        "  ! Körperlänge \"-\": die Rechnung ergibt keine Länge über 0 (Mensur und\n"
                        "    Einstellungen prüfen): h3\n"
                        "  \"###\": zu breit für die Spalte (mit --csv steht die Zahl da)\n" +
                        std::string(cutDefaults) + std::string(cutHead) +
                        "║ b3  │      - │      - │     - │       - │      - │     - │      - │       - ║\n"
                        "║ h3  │  471,2 │      - │     - │       - │      - │     - │      - │       - ║\n" +
                        std::string(cutEnd) + "  \"-\": Mensurangabe 0 oder weniger, keine Maße\n" +
                        std::string(metalDefaults) + "\n"))
        << r.out;
}

// A Blockflöte 2' at a wide treble: the flue over a third of the cut-up is
// marked, the tones named as runs.
TEST_F(PipesRun, AFlueTooWideIsMarked)
{
    const TypedList block{"Dom", "OW", "Blockflöte", "2", {{1, 90}, {60, 12}}};
    const std::string dom = file("dom.txt", storedFile({block}));
    // The intonation stays at 2,5 up to c3 and then rises to 5 at h3. It enters the flue as a
    // square, so the last tone gets four times the flue that 2,5 would give it, which brings it
    // over a third of the cut-up. Three points are shown one after another with their tones.
    const Outcome r = run({"--pipes", "--intonation", "C 2,5; c3 2,5; h3 5", dom});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  Wind:      70 mm WS, Intonationszahl 2,5 (C), 2,5 (c3), 5 (h3)\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("║ h3 ! │"), std::string::npos) << r.out;
    // The tones behind the colon are left open, since the row of h3 is checked above.
    EXPECT_NE(r.out.find("  ! Kernspalte über 1/3 des Aufschnitts: "), std::string::npos) << r.out;
}

// The stops the name reckons wrong as open otherwise: a Untersatz is
// stopped, a Rohrflöte half-stopped and longer than the stopped pipe, a
// Trompete and a Spitzflöte get a note instead of figures.
TEST_F(PipesRun, BuildsByTheName)
{
    const std::string dom = file("dom.txt", storedFile({untersatz, rohrfloete, trompete, spitzfloete}));
    const Outcome r = run({"--pipes", dom});
    EXPECT_EQ(r.status, 0) << r.err;
    // 32' C stopped, D = 500: 4597,6612 mm from the languid; the Rohrflöte
    // 8' C at the default chimney: 1210,4053 + 30,5324 = 1240,9376 mm
    // against 1110,8740 stopped (Python).
    EXPECT_NE(r.out.find("  Bauart:    gedackt, nach dem Registernamen\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("║ C    │   16,4 │500,0 │1570,8 │1570,8 │   392,7 │    98,2 │   1,40 │  4597,7 ║\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  Bauart:    halbgedackt, nach dem Registernamen\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  Röhrchen:  1/4 des Durchmessers weit, 1/4 der Körperlänge lang\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("║ C    │   65,4 │155,5 │ 488,5 │ 488,5 │   122,1 │    30,5 │   0,67 │  1240,9 ║\n"),
              std::string::npos)
        << r.out;
    // Cuts the output from the reed to its end and compares that part whole. Neither the reed nor
    // the conical stop may have a table, lines for pitch and wind or a cut list, and no summary of
    // metal may follow them.
    const std::size_t reed = r.out.find("  Register:  Trompete\n");
    ASSERT_NE(reed, std::string::npos);
    EXPECT_EQ(r.out.substr(reed),
              "  Register:  Trompete\n"
              "  Fußzahl:   8'\n"
              "  Datum:     03.07.00\n"
              "  Bauart:    Zungenstimme, nach dem Registernamen\n"
              "  Einstellungen: Vorgaben\n"
              "  Zungenstimme: keine Maße für Labialpfeifen\n"
              "\n"
              "Pfeifenmaße aus " +
                  dom + ", Zeile 22" +
                  "\n"
                  "  Orgel:     Dom\n"
                  "  Werk:      OW\n"
                  "  Register:  Spitzflöte\n"
                  "  Fußzahl:   4'\n"
                  "  Datum:     03.07.00\n"
                  "  Bauart:    konisch, nach dem Registernamen\n"
                  "  Einstellungen: Vorgaben\n"
                  "  konisch: nur zylindrische Pfeifen werden gerechnet\n"
                  "\n");

    // In the CSV these two stops keep their rows. Frequency and figure are filled, as are the
    // build, pitch, temperature and wind, and the calculated columns stay empty so that the later
    // columns do not move. For the Spitzflöte 4' the frequency at Cs is 2 * 69,2957 = 138,59 Hz.
    const Outcome csv = run({"--pipes", "--csv", dom});
    EXPECT_NE(csv.out.find("\r\nDom;HW;Trompete;8';03.07.00;C;65,41;150,0;;;;;;;Zungenstimme;440;18;70;;;;;;;"
                           ";;;;;;;;;;;\r\n"),
              std::string::npos)
        << csv.out;
    EXPECT_NE(
        csv.out.find(
            "\r\nDom;OW;Spitzflöte;4';03.07.00;Cs;138,59;87,0;;;;;;;konisch;440;18;70;;;;;;;;;;;;;;;;;;\r\n"),
        std::string::npos)
        << csv.out;
    // The half-stopped pipe fills the two columns of the chimney and leaves the depth empty, which
    // belongs to wood.
    EXPECT_NE(
        csv.out.find("\r\nDom;OW;Rohrflöte;8';03.07.00;C;65,41;155,5;488,5;488,5;122,1;30,5;0,67;1240,9;"
                     "halbgedackt;440;18;70;0,25;0,25;2,5;0;0;;0,25;0,25;1240,9;;;;;;;;;\r\n"),
        std::string::npos)
        << csv.out;
}

// Builds and materials from a plan, by section or top key, and from the
// options, each with its reason.
TEST_F(PipesRun, BuildsFromThePlanAndTheOptions)
{
    const std::string dom = file("dom.txt", storedFile({gedackt, prinzipal}));
    // The build is a top key and holds for both lists, so the Prinzipal is stopped against its
    // name. The section adds the wood for that stop alone, and the report has to name a different
    // origin for each of the two.
    const std::string plan = file("dom.plan", "build = gedackt\n[Prinzipal]\nmaterial = holz\ndepth = 5/4\n");
    Outcome r = run({"--pipes", "--plan", plan, dom});
    EXPECT_EQ(r.status, 0) << r.err;
    // The path of the plan can push a line over the edge, so breaks are joined before the search.
    r.out = unwrapped(r.out);
    EXPECT_NE(r.out.find("  Bauart:    gedackt, aus " + plan + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  Bauart:    gedackt (aus " + plan + "), Holz (aus " + plan + " [Prinzipal])\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  Tiefe:     5/4 der inneren Weite\n"), std::string::npos) << r.out;
    // The option stands above the plan: the build of the plan gives way, while its wood for the
    // Prinzipal remains.
    const Outcome options =
        run({"--pipes", "--plan", plan, "--half-stopped", "--chimney", "1/5", "--chimneylength", "1/3", dom});
    EXPECT_EQ(options.status, 0) << options.err;
    EXPECT_NE(options.out.find("  Bauart:    halbgedackt, aus --half-stopped\n"), std::string::npos)
        << options.out;
    // The check value: 1145,7271 + 30,5324 (Python).
    EXPECT_NE(options.out.find("  Röhrchen:  1/5 des Durchmessers weit, 1/3 der Körperlänge lang\n"),
              std::string::npos);
    EXPECT_NE(
        options.out.find("║ C    │   65,4 │155,5 │ 488,5 │ 488,5 │   122,1 │    30,5 │   0,67 │  1176,3 ║\n"),
        std::string::npos)
        << options.out;
}

TEST_F(PipesRun, ValuesAlongTheCompassInTableAndCsv)
{
    const std::string dom = file("dom.txt", storedFile({prinzipal}));
    // Two points are shown as a range with "bis", three as a list, and the unit follows the last
    // value.
    const Outcome r = run({"--pipes", "--cutup", "C 1/4; c3 2/7", "--wall", "C 1; c1 0,8; h3 0,5", dom});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  Labium:    1/4 des Umfangs, Aufschnitt 1/4 (C) bis 2/7 (c3) der Labienbreite\n"
                         "  Platte:    Wandstärke 1 (C), 0,8 (c1), 0,5 (h3) mm, Lötzugabe 0 mm\n"),
              std::string::npos)
        << r.out;
    // A CSV row holds the value that applies at its tone, not the points. It is written as a
    // decimal number with all its digits, 0,2857142857142857 for 2/7 at c3, while C has 0,25. The
    // taller cut-up at c3 also changes the length, which is 135,4 mm here against 133,1 mm at the
    // default.
    const Outcome csv = run({"--pipes", "--csv", "--cutup", "C 1/4; c3 2/7", dom});
    // At c3 the cut-up is 2/7 of W = 15,2367: 4,3533 mm (Python).
    EXPECT_NE(csv.out.find(";c3;1046,50;19,4;60,9;60,9;15,2;4,4;"), std::string::npos) << csv.out;
    EXPECT_NE(csv.out.find(";offen;440;18;70;0,25;0,2857142857142857;2,5;0;0;;;;135,4;;;;;;;;;\r\n"),
              std::string::npos)
        << csv.out;
    EXPECT_NE(csv.out.find(";C;65,41;155,5;488,5;488,5;122,1;30,5;0,67;2371,4;offen;440;18;70;0,25;0,25;2,5;"
                           "0;0;;;;2371,4;;;;;;;;;\r\n"),
              std::string::npos)
        << csv.out;
}

// The example plan of docs/ for the example lists: the Gedackt and the
// Subbass cut up 1/3, the Subbass of wood with a depth of 5/4, the Pedal on
// 80 mm WS.
TEST_F(PipesRun, TheExamplePlanOfTheStadtkirche)
{
    // The directory is defined by the build, so the test reads the example files of the source
    // tree themselves. An edit to the lists or to the plan has to agree with the texts and figures
    // below.
    const std::string lists = std::string(SCALELIST_SOURCE_DIR) + "/docs/Stadtkir.TXT";
    const std::string plan = std::string(SCALELIST_SOURCE_DIR) + "/docs/Stadtkirche.plan";
    Outcome r = run({"--pipes", "--plan", plan, lists});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    expectNarrow(r.out, {plan, lists});
    r.out = unwrapped(r.out);
    const std::size_t subbass = r.out.find("  Register:  Subbass\n");
    ASSERT_NE(subbass, std::string::npos);
    // From the heading of the Subbass on, so that what is found belongs to this list or to one
    // behind it and not to a list before it.
    const std::string tail = r.out.substr(subbass);
    EXPECT_TRUE(
        tail.starts_with("  Register:  Subbass\n"
                         "  Fußzahl:   16'\n"
                         "  Datum:     03.07.00\n"
                         "  Bauart:    gedackt (nach dem Registernamen), Holz (aus " +
                         plan + " [Subbass])\n"))
        << tail;
    EXPECT_NE(tail.find("  Wind:      80 mm WS, Intonationszahl 2,5\n"
                        "  Labium:    so breit wie die Pfeife, Aufschnitt 1/3 der Labienbreite\n"
                        "  Tiefe:     5/4 der inneren Weite\n"),
              std::string::npos)
        << tail;
    const std::size_t gedacktAt = r.out.find("  Register:  Gedackt\n");
    ASSERT_NE(gedacktAt, std::string::npos);
    EXPECT_NE(r.out.find("Aufschnitt 1/3 der Labienbreite", gedacktAt), std::string::npos);
    EXPECT_NE(r.out.find("Aufschnitt 1/4 (C) bis 2/7 (c3) der Labienbreite"), std::string::npos);

    // Read back from the CSV. The Subbass: wood, b = 324,8, depth 5/4, cut
    // up 1/3, 80 mm WS, stopped: 1461,6, 108,2667, 6,5546 and 2101,3980 +
    // 108,2667 = 2209,6647 mm; the Gedackt, D = 177,1, 1/3: 2,3533 and
    // 1129,8116 mm (Python, as above). With the plan's cut list: the
    // Subbass's plate 2209,6647 + 40; the Gedackt at 2/3 of the wind in
    // the foot, flue 3,5299, toe hole from 139,0940 * 3,5299 * sqrt(2):
    // 29,7338 mm, R 373,3418, r 64,4256, 85,8677°, body 560,1460 by
    // 1169,8116 by 1,2 mm and the foot of 1 mm at 9,72 g/cm³: 7643,01 g
    // and 984,98 g, 92,751 €; the Prinzipal's c3: 61,2611 by 176,1559 by
    // 0,6 mm, toe hole 8, foot 150: R 274,0339, r 123,9349, 13,0714°,
    // 51,83 g and 54,54 g, 2,460 € (Python).
    const Outcome csv = run({"--pipes", "--csv", "--plan", plan, lists});
    EXPECT_EQ(csv.status, 0) << csv.err;
    // The allowance of 40 mm is in the plate's length but not in the body's: 1129,8116 + 40 =
    // 1169,8 for the Gedackt. Its pressure in the foot is 2/3 of the wind, and since the pressure
    // stands below the line in the formula of the flue, 2,3533 / (2/3) = 3,5299. The wooden
    // Subbass leaves the plate, the mouth's share and the columns of foot and metal empty.
    for (const char* row : {
             "\r\nStadtkirche;Pedal;Subbass;16';03.07.00;C;32,70;324,8;1461,6;;324,8;108,3;6,55;2209,7;"
             "gedackt, Holz;440;18;80;;0,3333333333333333;2,5;1,2;0;1,25;;;2249,7;;;;;;;;;\r\n",
             "\r\nStadtkirche;SW;Gedackt;8';03.07.00;C;65,41;177,1;556,4;560,1;139,1;46,4;3,53;1129,8;"
             "gedackt;440;18;70;0,25;0,3333333333333333;2,5;1,2;0;;;;1169,8;300,0;29,7;373,3;64,4;85,87;30;"
             "7643,0;985,0;92,75\r\n",
             ";c3;1046,50;18,9;59,4;61,3;14,8;4,2;0,46;136,2;offen;440;18;70;0,25;0,2857142857142857;2,5;0,6;"
             "0;"
             ";;;176,2;150,0;8,0;274,0;123,9;13,07;75;51,8;54,5;2,46\r\n",
         }) {
        EXPECT_NE(csv.out.find(row), std::string::npos) << row;
    }
}

TEST_F(PipesRun, APlanSectionThatNamesNoListIsReported)
{
    const std::string dom = file("dom.txt", storedFile({gedackt}));
    const std::string plan = file("dom.plan", "wind = 80\n\n[Rohrflöte]\ncutup = 1/3\n[SW/*]\n[HW/*]\n");
    const Outcome r = run({"--pipes", "--plan", plan, dom});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "scalelist-analyse: " + plan + ", Zeile 3: [Rohrflöte] passt auf keine Liste\n" +
                         "scalelist-analyse: " + plan + ", Zeile 6: [HW/*] passt auf keine Liste\n");
    // Sections of scalelist.conf are the workshop's rules: never reported.
    configuration = {settingsFile("/etc/scalelist.conf", "[Rohrflöte]\ncutup = 1/3\n")};
    EXPECT_EQ(run({"--pipes", dom}).err, "");
}

// Order, lowest first: defaults, the system's file, the user's, the plan,
// the options: a plan's top key over a section of scalelist.conf.
TEST_F(PipesRun, SettingsInTheirOrderWithTheirOrigins)
{
    const std::string dom = file("dom.txt", storedFile({gedackt}));
    // The wind goes from 65 to 72 by the section and to 80 by the plan's top key. The cut-up of
    // 1/3 remains from that same section, because nothing above it sets one.
    configuration = {
        settingsFile("/etc/scalelist.conf", "wind = 65\n[Gedackt]\ncutup = 1/3\nwind = 72\n"),
        settingsFile(userHomeDirectory() / ".config/scalelist/scalelist.conf", "[SW/*]\npitch = 442\n")};
    const std::string plan = file("dom.plan", "wind = 80\n[Dom/SW/Gedackt]\nintonation = 3\n");
    Outcome r = run({"--pipes", "--plan", plan, "--temperature", "20", dom});
    EXPECT_EQ(r.status, 0) << r.err;
    r.out = unwrapped(r.out);
    EXPECT_NE(r.out.find("  Einstellungen: Vorgaben, /etc/scalelist.conf, /etc/scalelist.conf [Gedackt], "
                         "~/.config/scalelist/scalelist.conf [SW/*], " +
                         plan + ", " + plan + " [Dom/SW/Gedackt], Optionen\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  Stimmton:  a1 = 442 Hz bei 20 °C\n"
                         "  Wind:      80 mm WS, Intonationszahl 3\n"
                         "  Labium:    1/4 des Umfangs, Aufschnitt 1/3 der Labienbreite\n"),
              std::string::npos)
        << r.out;
}

// Begins with the three bytes that mark a text as UTF-8. The fields are separated by semicolons
// because the comma is the decimal sign, and the lines end with CR and LF. The header has 36
// fields, and a row has to keep that number by leaving fields empty; a column added here changes
// the row of semicolons at the end of the expected rows.
const std::string csvHeader =
    "\xEF\xBB\xBFOrgel;Werk;Register;Fußzahl;Datum;Ton;Frequenz (Hz);Durchmesser/Weite (mm);Umfang (mm);"
    "Plattenbreite (mm);Labienbreite (mm);Aufschnitt (mm);Kernspalte (mm);Körperlänge (mm);Bauart;"
    "Stimmton (Hz);Temperatur (°C);Winddruck (mm WS);Labium (Teil des Umfangs);Aufschnittverhältnis;"
    "Intonationszahl;Wandstärke (mm);Lötzugabe (mm);Tiefe (Teil der Weite);Röhrchen (Teil des "
    "Durchmessers);Röhrchenlänge (Teil der Körperlänge);Plattenlänge (mm);Fußlänge (mm);Fußloch (mm);"
    "Fußplatte R (mm);Fußplatte r (mm);Fußplatte Winkel (°);Zinn (%);Gewicht Körper (g);Gewicht Fuß (g);"
    "Kosten (€)\r\n";

// The header comes once, in front of the rows of both lists. The mixture has no readable footage,
// so its rows lack the frequency and the calculated columns but keep the figure, the build and the
// settings.
TEST_F(PipesRun, CsvOneRowPerTone)
{
    const std::string dom = file("dom.txt", storedFile({gedackt, mixtur}));
    const Outcome r = run({"--pipes", "--csv", dom});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(
        r.out,
        csvHeader +
            "Dom;SW;Gedackt;8';03.07.00;C;65,41;155,5;488,5;488,5;122,1;30,5;0,67;1110,9;gedackt;"
            "440;18;70;0,25;0,25;2,5;0;0;;;;1110,9;;;;;;;;;\r\n"
            "Dom;SW;Gedackt;8';03.07.00;Cs;69,30;150,0;471,2;471,2;117,8;29,5;0,68;1044,4;gedackt;"
            "440;18;70;0,25;0,25;2,5;0;0;;;;1044,4;;;;;;;;;\r\n"
            "Dom;HW;Mixtur;4-5f';03.07.00;C;;100,0;;;;;;;offen;440;18;70;0,25;0,25;2,5;0;0;;;;;;;;;;;;;\r\n"
            "Dom;HW;Mixtur;4-5f';03.07.00;Cs;;95,0;;;;;;;offen;440;18;70;0,25;0,25;2,5;0;0;;;;;;;;;;;;;\r\n");
}

TEST_F(PipesRun, CsvOfWoodAndOfOtherSettings)
{
    const std::string dom = file("dom.txt", storedFile({gedackt}));
    configuration = {settingsFile("/etc/scalelist.conf", "pitch = 442,5\ntemperature = -5\ncutup = 2/9\n")};
    // The wood and the build come from options, the pitch, temperature and cut-up from the file.
    // For wood the plate's width and the mouth's share stay empty and the depth is filled, with
    // its default of 1.
    const Outcome r = run({"--pipes", "--csv", "--wood", "--open", "--intonation", "3", dom});
    EXPECT_EQ(r.status, 0) << r.err;
    // Square, b = 155,5, open, at 442,5 Hz and -5 °C, k = 2/9, I = 3: C at
    // 65,7780 Hz, 622,0, 155,5, 34,5556, 1,5406 and 2201,4915 + 34,5556 =
    // 2236,0470 mm (Python).
    EXPECT_NE(
        r.out.find("\r\nDom;SW;Gedackt;8';03.07.00;C;65,78;155,5;622,0;;155,5;34,6;1,54;2236,0;offen, Holz;"
                   "442,5;-5;70;;0,2222222222222222;3;0;0;1;;;2236,0;;;;;;;;;\r\n"),
        std::string::npos)
        << r.out;
}

// A fraction as small as its digits allow is written whole.
TEST_F(PipesRun, CsvSettingOfManyDigitsIsWrittenWhole)
{
    const std::string dom = file("dom.txt", storedFile({gedackt}));
    // The denominator has the twelve digits that are still allowed. The value must come out
    // without an exponent, which a general number format would choose at this size. A mouth this
    // narrow makes the correction dM very large, since it is divided by the root of mouth times
    // cut-up, so no length is left and that field is empty.
    const Outcome r = run({"--pipes", "--csv", "--mouth", "1/999999999999", dom});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Cs;69,30;150,0;471,2;471,2;0,0;0,0;0,00;;gedackt;440;18;70;0,"
                         "000000000001000000000001;0,25;2,5;0;0;;;;;;;;;;;;;\r\n"),
              std::string::npos)
        << r.out;
}

TEST_F(PipesRun, WrongCallsAndSettingsEndWithStatusTwo)
{
    const std::string dom = file("dom.txt", storedFile({gedackt}));
    const std::string twice = file("twice.plan", "[Gedackt]\ncutup = 1/3\n\n[ Gedackt ]\n");
    const std::string printer = file("printer.plan", "printer = /dev/lp0\n");
    const std::string falling = file("falling.plan", "cutup = c3 2/7; C 1/4\n");
    const std::string badSection = file("section.plan", "[Gedackt@1.2.3]\n");
    // The name of a file that is not created, for the message about a missing plan.
    const std::string missing = (dir / "fehlt.plan").string();
    // Two characters and 4095 dashes make 4097 bytes, one more than a line may have. The limit
    // holds for a comment line as well.
    const std::string longLine = file("long.plan", "wind = 80\n# " + std::string(4095, '-') + "\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    // Faults in the call end with the hint at --help, while faults inside a plan name the file
    // and, where there is one, the line. A pipe option without "--pipes" is refused before the
    // plan is looked at: the plan with the double section gets the message about "--pipes". A
    // second "--plan" is refused even when it names the same file.
    const std::vector<Case> cases{
        {{"--pipes", "--svg", "bild.svg", dom},
         "\"--pipes\" und \"--svg\" gehen nicht zusammen (Hilfe mit --help)"},
        {{"--pitch", "443", dom}, "die Pfeifen-Optionen gelten nur mit \"--pipes\" (Hilfe mit --help)"},
        {{"--wood", dom}, "die Pfeifen-Optionen gelten nur mit \"--pipes\" (Hilfe mit --help)"},
        {{"--plan", twice, dom}, "die Pfeifen-Optionen gelten nur mit \"--pipes\" (Hilfe mit --help)"},
        {{"--pipes", "--pitch", "500", dom},
         "--pitch: Stimmton a1 \"500\" außerhalb des Bereichs 380 bis 480 Hz (Hilfe mit --help)"},
        {{"--pipes", "--temperature=-11", dom},
         "--temperature: Temperatur \"-11\" außerhalb des Bereichs -10 bis 40 °C (Hilfe mit --help)"},
        {{"--pipes", dom, "--wind"}, "zu \"--wind\" fehlt der Wert (Hilfe mit --help)"},
        {{"--pipes", "--wood=ja", dom}, "\"--wood\" nimmt keinen Wert (Hilfe mit --help)"},
        {{"--pipes", "--open", "--stopped", dom},
         "\"--open\" und \"--stopped\" schließen sich aus (Hilfe mit --help)"},
        {{"--pipes", "--cutup", "C 1/4; C 1/3", dom}, "--cutup: Töne nicht steigend (Hilfe mit --help)"},
        {{"--pipes", "--build", "holz", dom},
         "--build: Bauart \"holz\" gibt es nicht, erwartet offen, gedackt, halbgedackt, zunge oder konisch "
         "(Hilfe mit --help)"},
        {{"--pipes", "--material", "stein", dom},
         "--material: Material \"stein\" gibt es nicht, erwartet metall oder holz (Hilfe mit --help)"},
        {{"--pipes", "--depth", "1/4", dom},
         "--depth: Tiefe \"1/4\" außerhalb des Bereichs 1/2 bis 3 (Hilfe mit --help)"},
        {{"--pipes", "--plan", twice, "--plan", twice, dom},
         "\"--plan\" zweimal angegeben (Hilfe mit --help)"},
        {{"--pipes", "--plan=", dom}, "zu \"--plan\" fehlt der Dateiname (Hilfe mit --help)"},
        {{"--pipes", "--plan", twice, dom}, twice + ", Zeile 4: [Gedackt] steht schon in Zeile 1"},
        {{"--pipes", "--plan", printer, dom},
         printer + ", Zeile 1: \"printer\" gilt nur in scalelist.conf, nicht in einem Plan"},
        {{"--pipes", "--plan", falling, dom}, falling + ", Zeile 1: Töne nicht steigend"},
        {{"--pipes", "--plan", badSection, dom},
         badSection + ", Zeile 1: [Gedackt@1.2.3]: Datum \"1.2.3\" nicht in der Form TT.MM.JJ"},
        {{"--pipes", "--plan", missing, dom}, missing + ": nicht lesbar (nicht vorhanden)"},
        {{"--pipes", "--plan", longLine, dom}, longLine + ", Zeile 2: Zeile länger als 4096 Bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const Outcome r = run(c.arguments);
        // The status is 2 and the normal output stays empty, so a refused call does not leave half
        // a report behind.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "scalelist-analyse: " + c.err + "\n");
    }
}

TEST_F(PipesRun, ABadConfigurationEndsWithStatusTwo)
{
    const std::string dom = file("dom.txt", storedFile({gedackt}));
    configuration = {settingsFile("/etc/scalelist.conf", "pitch = 443\n\nmouth = 3/4\n")};
    const Outcome bad = run({"--pipes", dom});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err,
              "scalelist-analyse: /etc/scalelist.conf, Zeile 3: Labium \"3/4\" außerhalb des Bereichs "
              "über 0 bis 1/2\n");
    configuration = {settingsFile("/etc/scalelist.conf", "[Gedackt]\n[Gedackt]\n")};
    EXPECT_EQ(run({"--pipes", dom}).err,
              "scalelist-analyse: /etc/scalelist.conf, Zeile 2: [Gedackt] steht schon in Zeile 1\n");

    // Without --pipes the files are not read.
    EXPECT_EQ(run({dom}).status, 0);

    // The files are emptied and the reading itself fails from here on. The message of the
    // exception comes out with the program's name in front, and no CSV header is written before
    // it.
    configuration.clear();
    configurationError = "/etc/scalelist.conf: nicht lesbar (keine Leseberechtigung)";
    const Outcome unreadable = run({"--pipes", "--csv", dom});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_EQ(unreadable.out, "");
    EXPECT_EQ(unreadable.err,
              "scalelist-analyse: /etc/scalelist.conf: nicht lesbar (keine Leseberechtigung)\n");
}

TEST_F(PipesRun, UnreadableFilesAsInTheAnalysis)
{
    // The zeros of the mixture's C are replaced by the letter O, with the length unchanged. The
    // mixture stands first in the file, so the Gedackt behind it shows that reading goes on after
    // a bad list.
    std::string broken = storedFile({mixtur, gedackt});
    broken.replace(broken.find("100.0"), 5, "1OO.0");
    const std::string bad = file("bad.txt", broken);
    const std::string missing = (dir / "fehlt.txt").string();
    const Outcome r = run({"--pipes", "--csv", missing, bad});
    // A list file that is missing or partly bad gives status 1, not the 2 of a wrong call, and
    // what could be read is still written.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "scalelist-analyse: " + missing + ": nicht vorhanden\n" + "scalelist-analyse: " + bad +
                         ":5: die Zelle C \"1OO.0\" ist keine Mensurangabe\n");
    EXPECT_NE(r.out.find("\r\nDom;SW;Gedackt;8';03.07.00;C;65,41;"), std::string::npos);
    EXPECT_EQ(r.out.find("Mixtur"), std::string::npos);
}

// Every line the table can write, for every build and material, every
// note and settings line with points along the compass, with title fields
// of 60 characters: at most 79 columns, but the lines that name a file.
TEST(PipeReportLines, AtMost79ColumnsWithLongTitles)
{
    const std::string sixty(60, 'W');
    // Builds a cell as it would come from a stored file: the text stands at the right end of a
    // field of fixed width, and figureSize says how many of its characters count. The text must
    // not be longer than the field, as the copy would begin in front of it.
    const auto cellOf = [](double figure, std::string_view text) {
        StoredCell cell;
        cell.figure = figure;
        std::copy(text.begin(), text.end(), cell.text.end() - static_cast<std::ptrdiff_t>(text.size()));
        cell.figureSize = static_cast<std::uint8_t>(text.size());
        return cell;
    };
    PipeSettings settings;
    // Makes a reader for a given key. The inner function keeps the key as a view by value, which
    // works because the keys used here are literals and outlive it.
    const auto readNumber = [](std::string_view key) {
        return [key](std::string_view text, double& value, std::string& shown) {
            SettingValue one;
            auto wrong = readSettingValue(key, text, one);
            value = one.value;
            shown = one.text;
            return wrong;
        };
    };
    for (const auto& [key, field] :
         std::vector<std::pair<std::string_view, CompassValue*>>{{"mouth", &settings.mouth},
                                                                 {"cutup", &settings.cutup},
                                                                 {"intonation", &settings.intonation},
                                                                 {"wall", &settings.wall},
                                                                 {"allowance", &settings.allowance}}) {
        // Four points with as many digits as is plausible, so that the lines of the settings
        // become long and have to be broken.
        const std::string text = key == "intonation"  ? "C 2,25; c1 2,75; c2 3,25; h3 4,75"
                                 : key == "wall"      ? "C 1,25; c1 0,75; c2 0,55; h3 0,35"
                                 : key == "allowance" ? "C 125,5; c1 75,25; c2 50,125; h3 20,5"
                                                      : "C 2/9; c1 1/4; c2 7/27; h3 2/7";
        ASSERT_FALSE(readCompassValue(text, readNumber(key), *field)) << key;
    }
    // The cut list's settings with points too: a foot, a toe hole that the
    // widest pipe cannot take, a foot's wall, tin and prices.
    const auto compassOf = [&readNumber](std::string_view key, std::string_view text) {
        CompassValue value;
        EXPECT_FALSE(readCompassValue(text, readNumber(key), value)) << key;
        return value;
    };
    const CompassValue foot = compassOf("foot", "C 1250,5; c1 300,25; c2 150,125; h3 99,5");
    // At h3 the toe hole is wider than the widest pipe. The tone 58 lies 21 of the 23 semitones
    // between c2 and h3, so its toe hole is 12,125 + 187,375 * 21/23 = 183,2 mm against a body of
    // 150 mm.
    const CompassValue toe = compassOf("toe", "C 155,5; c1 22,25; c2 12,125; h3 199,5");
    const CompassValue footWall = compassOf("footwall", "C 1,25; c1 0; c2 0,55; h3 0,35");
    const CompassValue footPressure = compassOf("footpressure", "C 1/3; c1 2/3; c2 3/4; h3 99/100");
    settings.tin = SettingValue{33.3333333333, "33,3333333333"};
    settings.tinPrice = SettingValue{9999.5, "9999,5"};
    settings.leadPrice = SettingValue{9999.25, "9999,25"};
    settings.pitch = SettingValue{442.5, "442,5"};
    settings.temperature = SettingValue{-7.5, "-7,5"};
    settings.seam = SettingValue{12.5, "12,5"};
    settings.depth = SettingValue{1.25, "5/4"};
    const std::string source = "dateiname.txt";
    // The long section name stands on a line with the source's name, so that line is exempt from
    // the check of the width.
    settings.origins = {"Vorgaben", source + " [" + sixty + "/" + sixty + "/*]", "Optionen"};
    for (const StopBuild build :
         {StopBuild::open, StopBuild::stopped, StopBuild::halfStopped, StopBuild::reed, StopBuild::conical}) {
        for (const PipeMaterial material : {PipeMaterial::metal, PipeMaterial::wood}) {
            for (const char* footage :
                 {"8", "4-5f 60 Zeichen WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"}) {
                // The three rounds are no foot, a foot with a given toe hole, and a foot whose toe
                // hole comes from the pressure. A toe hole and a foot pressure below 1 exclude
                // each other, so they are not set together.
                for (int feet = 0; feet < 3; ++feet) {
                    // The settings are used again from round to round, so the parts of the foot
                    // are put back first. Without this the toe hole of the second round would
                    // still be there in the third.
                    settings.foot.reset();
                    settings.toe.reset();
                    settings.footWall.reset();
                    settings.footPressure = compassValue(1, "1");
                    if (feet > 0) {
                        settings.foot = foot;
                        settings.footWall = footWall;
                    }
                    if (feet == 1) {
                        settings.toe = toe;
                    } else if (feet == 2) {
                        settings.footPressure = footPressure;
                    }
                    settings.build = build;
                    settings.buildOrigin = "aus " + source + " [" + sixty + "]";
                    settings.material = material;
                    settings.materialOrigin = "aus --material";
                    StoredList list;
                    list.line = 1;
                    list.title = TitleParts{sixty, sixty, footage, sixty, "03.07.00"};
                    // The cells belong to the tones 57 to 60. They cover a figure of 0, two pipes
                    // far too wide for their pitch and one of 1 mm, which brings out the marks and
                    // notes under the table.
                    list.firstTone = 57;
                    list.cells = {cellOf(0, "0.0"), cellOf(150, "150.0"), cellOf(1, "1.0"),
                                  cellOf(160, "160.0")};
                    TextBuffer out;
                    MetalSummary metal;
                    // The same list is written twice, first with its own footage and then with 1'
                    // given from outside, so the unreadable "4-5f" is seen both as a note and as a
                    // table. The metal of both reports adds up in one summary.
                    PipeReport().append(out, list, source, std::nullopt, settings, metal);
                    PipeReport().append(out, list, source, 1.0, settings, metal);
                    appendMetalSummary(out, metal);
                    const std::string text(out.view());
                    expectNarrow(text, {source});
                    // The flue note is asked for where the list's own footage can be read. At
                    // these widths the flue is far over a third of the cut-up.
                    if (hasPipeFigures(build) && footage[0] == '8') {
                        EXPECT_NE(text.find("  ! Kernspalte über 1/3 des Aufschnitts: "), std::string::npos)
                            << text;
                    }
                    if (hasPipeFigures(build) && material == PipeMaterial::metal) {
                        EXPECT_NE(text.find("  Metall: "), std::string::npos) << text;
                        if (feet == 1) {
                            EXPECT_NE(text.find("\n  ! Fußloch nicht kleiner als der Körper: "),
                                      std::string::npos)
                                << text;
                        }
                    }
                }
            }
        }
    }
    // The run's summary with many alloys and the largest figures.
    MetalSummary many;
    // Fifteen alloys from 0 to 98 %, each with a long decimal part so that no two fall together.
    // With weights of ten digits the summary has to break its lines, and the width is checked
    // again.
    for (int tin = 0; tin <= 100; tin += 7) {
        StopMetal stop;
        stop.tinPercent = tin + 0.123456789;
        stop.prices = MetalPrices{9999.5, 9999.25};
        stop.pipes = stop.weighed = 61;
        stop.grams = 9.99e9;
        addStop(many, stop);
    }
    TextBuffer out;
    appendMetalSummary(out, many);
    expectNarrow(std::string(out.view()), {source});
}

TEST_F(PipesRun, HelpNamesEveryOptionWithItsDefault)
{
    const Outcome r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    // The texts are whole lines with their line ends, so the alignment is checked too. The
    // defaults stand here as words and in the settings as values: a changed default has to be
    // changed here and in the test of the resolved defaults.
    for (const char* line : {
             "  --pitch HZ          Stimmton a1, 380 bis 480 Hz (Vorgabe 440)\n",
             "  --temperature GRAD  Temperatur der Luft, -10 bis 40 °C (Vorgabe 18)\n",
             "  --wind MM           Winddruck, 20 bis 300 mm WS (Vorgabe 70)\n",
             "  --mouth TEIL        Labienbreite je Umfang, über 0 bis 1/2 (Vorgabe 1/4)\n",
             "  --cutup TEIL        Aufschnitt je Labienbreite, über 0 bis 1/2 (Vorgabe 1/4)\n",
             "  --intonation ZAHL   Intonationszahl nach Ising, 1 bis 5 (Vorgabe 2,5)\n",
             "  --wall MM           Wandstärke des Metalls, 0 bis 5 mm (Vorgabe 0)\n",
             "  --seam MM           Lötzugabe der Platte, 0 bis 20 mm (Vorgabe 0)\n",
             "  --depth TEIL        Tiefe der Holzpfeife je Weite, 1/2 bis 3 (Vorgabe 1)\n",
             "  --chimney TEIL      Röhrchenweite je Mensur, über 0 bis 1/2 (Vorgabe 1/4)\n",
             "  --chimneylength TEIL Röhrchenlänge je Körperlänge, über 0 bis 1 (Vorgabe 1/4)\n",
             "  --build BAUART      offen, gedackt, halbgedackt, zunge oder konisch\n",
             "  --stopped           wie --build gedackt\n",
             "  --half-stopped      wie --build halbgedackt\n",
             "  --wood              wie --material holz\n",
             "  --plan PLAN         Einstellungen je Register aus dieser Datei\n",
         }) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    }
    // The one exempt name is a control character that does not belong in a help text, so in effect
    // the width of all lines is checked.
    expectNarrow(r.out, {"\x01"});
}

}  // namespace
}  // namespace scalelist::testing

namespace scalelist::testing {
namespace {

// A Prinzipal of 75 % tin with its toe hole given and a Gedackt of 30 %
// whose toe hole comes from the foot's pressure, set by the plan's
// sections; the figures as computed outside the program (Python 3, the
// formulas as the README gives them, independently of the code).
class CutListRun : public PipesRun {
protected:
    // C and Cs instead of the C and c3 of the base class, so that the tables stay short enough to
    // be given whole.
    const TypedList shortPrinzipal{"Dom", "HW", "Prinzipal", "8", {{1, 155.5F}, {2, 150.0F}}};
    // Writes the file on each call and returns its path. The Prinzipal comes first, so the Gedackt
    // is the last table before the summary.
    std::string lists() { return file("dom.txt", storedFile({shortPrinzipal, gedackt})); }
    std::string plan()
    {
        // The two sections take the two ways to a toe hole, given outright or by the pressure in
        // the foot. The Gedackt gets neither a wall nor prices, which leads to a foot that is
        // weighed without its body and to a cost that is missing.
        return file("dom.plan",
                    "[Prinzipal]\n"
                    "wall = 1,2\nallowance = 50\nfoot = 300\ntoe = 22\nfootwall = 1,2\n"
                    "tin = 75\ntinprice = 30\nleadprice = 2,5\n"
                    "[Gedackt]\n"
                    "footpressure = 1/2\nfoot = 250\nfootwall = 1\nseam = 5\ntin = 30\n");
    }
};

// The cost follows from 0,75 * 30 + 0,25 * 2,5 = 23,125 € per kg, times the 23,509 kg of both
// pipes. The alloy of 75 % goes by a name of its own without the percentage in the summary, while
// 30 % is named with it.
TEST_F(CutListRun, PlatesFeetWeightsAndCostInTheTable)
{
    const Outcome r = run({"--pipes", "--plan", plan(), lists()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Prinzipal C: plate pi * 156,7 = 492,2876 by 2371,3908 + 50 =
    // 2421,3908; foot slant 307,3362, R 360,7460, r 53,4097, 78,1880°;
    // 11450,13 g + 834,24 g = 12284 g at 8,00471 g/cm³. Cs (D = 150):
    // 474,9823 by 2283,2, R 362,3, r 55,6, 75,11°, 11225 g. 23,509 kg,
    // 543,657 € at 0,75 * 30 + 0,25 * 2,5 € per kg.
    const std::string prinzipalCut =
        "  Zuschnitt: Stimmzugabe 50 mm, Fußlänge 300 mm, Fußloch 22 mm, Wandstärke des\n"
        "             Fußes 1,2 mm\n" +
        std::string(cutHead) +
        "║ C   │  492,3 │ 2421,4 │ 300,0 │    22,0 │  360,7 │  53,4 │  78,19 │   12284 ║\n"
        "║ Cs  │  475,0 │ 2283,2 │ 300,0 │    22,0 │  362,3 │  55,6 │  75,11 │   11225 ║\n" +
        std::string(cutEnd) + "  Metall: 23,5 kg Probezinn (75 % Zinn), Kosten 543,66 €\n\n";
    EXPECT_NE(r.out.find(prinzipalCut), std::string::npos) << r.out;
    // Gedackt at half the wind in the foot: the flue 1,3441 mm (twice that
    // at 70 mm), the toe hole from W * d = 122,1294 * 1,3441: 14,4570 mm;
    // the foot's blank with the seam of 5 mm along the slant at 9,72
    // g/cm³: 694,60 g; Cs 1,3542 mm, 14,2523 mm, 670,15 g; no body weight
    // with a wall of 0.
    EXPECT_NE(r.out.find("║ C    │   65,4 │155,5 │ 488,5 │ 493,5 │   122,1 │    30,5 │   1,34 │  1110,9 ║\n"),
              std::string::npos)
        << r.out;
    // The weight column holds the foot alone, since a body with a wall of 0 has no weight, and a
    // note says so. The same pressure also widens the flue in the pipe table above, to twice its
    // value.
    const std::string gedacktCut =
        "  Zuschnitt: Stimmzugabe 0 mm, Fußlänge 250 mm, Fußdruck 1/2 des Winddrucks,\n"
        "             Wandstärke des Fußes 1 mm\n" +
        std::string(cutHead) +
        "║ C   │  493,5 │ 1110,9 │ 250,0 │    14,5 │  288,2 │  28,5 │  97,74 │     695 ║\n"
        "║ Cs  │  476,2 │ 1044,4 │ 250,0 │    14,3 │  288,2 │  29,1 │  94,32 │     670 ║\n" +
        std::string(cutEnd) +
        "  Metall: 1,4 kg Orgelmetall (30 % Zinn)\n"
        "  Gewicht der Körper nicht gerechnet: Wandstärke 0\n"
        "  Kosten nicht gerechnet: kein --tinprice und kein --leadprice\n\n"
        "Summe: Probezinn 23,5 kg, Orgelmetall (30 % Zinn) 1,4 kg;\n"
        "       Kosten 543,66 € (1 Register ohne Kosten)\n";
    // Asks for the end of the output: the summary over all lists comes after the last table, with
    // nothing behind it. The stop without prices is counted there, so the sum is not taken for the
    // cost of both.
    EXPECT_TRUE(r.out.ends_with(gedacktCut)) << r.out;
    expectNarrow(r.out, {"dom.txt"});
}

// The CSV gives the body and the foot in separate columns, where the table has their sum: 11450,1
// + 834,2 is the 12284 g of the table. A weight or cost that cannot be given is an empty field and
// not a zero, as for the body of the Gedackt, whose foot is still listed with 694,6 g.
TEST_F(CutListRun, TheCsvHasTheCutListsColumns)
{
    const Outcome r = run({"--pipes", "--csv", "--plan", plan(), lists()});
    EXPECT_EQ(r.status, 0) << r.err;
    // As above; the body 11450,13 g, the foot 834,24 g, 284,076 €.
    for (const char* row : {
             ";C;65,41;155,5;488,5;492,3;122,1;30,5;0,67;2371,4;offen;440;18;70;0,25;0,25;2,5;1,2;0;;;;2421,"
             "4;300,0;"
             "22,0;360,7;53,4;78,19;75;11450,1;834,2;284,08\r\n",
             ";C;65,41;155,5;488,5;493,5;122,1;30,5;1,34;1110,9;gedackt;440;18;70;0,25;0,25;2,5;0;5;;;;1110,"
             "9;250,0;"
             "14,5;288,2;28,5;97,74;30;;694,6;\r\n",
         }) {
        EXPECT_NE(r.out.find(row), std::string::npos) << row << "\n" << r.out;
    }
}

// Values along the compass for the foot and the wall: at Cs, 1/48 of the
// way from C to c3, the foot 300 - 200/48 = 295,8333 mm, the wall and the
// foot's wall 1,2 - 0,6/48 = 1,1875 mm; pure tin, 7,29 g/cm³ (Python).
TEST_F(CutListRun, FootAndWallAlongTheCompass)
{
    // No wall is given for the foot, so it follows the body's wall at each tone, and the foot's
    // weight changes along the compass with it. The toe hole is one number and stays the same.
    const Outcome r = run({"--pipes", "--foot", "C 300; c3 100", "--wall", "C 1,2; c3 0,6", "--toe", "20",
                           "--tin", "100", file("p.txt", storedFile({shortPrinzipal}))});
    EXPECT_EQ(r.status, 0) << r.err;
    // Cs: plate pi * 151,1875 = 474,9695 by 2233,2438 (the body from the
    // languid); slant 302,8900, R 352,2553, r 49,3652, 77,2558°; body
    // 9182,54 g, foot 709,97 g: 9893 g. With C (10964,31 g) 20,857 kg.
    EXPECT_NE(r.out.find("║ Cs  │  475,0 │ 2233,2 │ 295,8 │    20,0 │  352,3 │  49,4 │  77,26 │    9893 ║\n"),
              std::string::npos)
        << r.out;
    // Pure tin is named with its percentage here. Without prices the summary gives the weight and
    // leaves out the cost.
    EXPECT_NE(
        r.out.find(std::string(cutEnd) + "  Metall: 20,9 kg Zinn (100 %)\n"
                                         "  Kosten nicht gerechnet: kein --tinprice und kein --leadprice\n\n"
                                         "Summe: Zinn 20,9 kg\n"),
        std::string::npos)
        << r.out;
}

// Every refusal of the cut list's settings, with its message and exit 2.
TEST_F(CutListRun, RefusedSettings)
{
    const std::string dom = lists();
    const std::string both = file("both.plan", "toe = 22\n[Gedackt]\nfootpressure = 1/2\n");
    // Here the contradiction lies between a plan and an option. The line of the plan is named, and
    // the hint at --help is left out.
    const std::string toe = file("toe.plan", "# Fußloch\ntoe = 22\n");
    // The line end is part of this text, so the messages in the table are complete and are
    // compared without adding one.
    const std::string help = " (Hilfe mit --help)\n";
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--toe", "22", "--footpressure", "1/2"}, "--toe und --footpressure schließen sich aus" + help},
        {{"--footpressure", "C 1; c3 9/10", "--toe", "22"},
         "--toe und --footpressure schließen sich aus" + help},
        {{"--plan", both}, both + ", Zeile 3: toe und footpressure schließen sich aus\n"},
        {{"--plan", toe, "--footpressure", "1/2"},
         toe + ", Zeile 2: toe und footpressure schließen sich aus\n"},
        {{"--tin", "101"}, "--tin: Zinngehalt \"101\" außerhalb des Bereichs 0 bis 100 %" + help},
        {{"--tin", "C 75; c3 50"},
         "--tin: Zinngehalt \"C 75; c3 50\" ist keine Zahl, erwartet 0 bis 100 %" + help},
        {{"--footpressure", "0"},
         "--footpressure: Fußdruck \"0\" außerhalb des Bereichs über 0 bis 1" + help},
        {{"--footpressure", "5/4"},
         "--footpressure: Fußdruck \"5/4\" außerhalb des Bereichs über 0 bis 1" + help},
        {{"--footwall", "10,5"},
         "--footwall: Wandstärke des Fußes \"10,5\" außerhalb des Bereichs 0 bis 10 mm" + help},
        {{"--tinprice", "-1"},
         "--tinprice: Zinnpreis \"-1\" außerhalb des Bereichs 0 bis 10000 € je kg" + help},
        {{"--leadprice", "10000,5"},
         "--leadprice: Bleipreis \"10000,5\" außerhalb des Bereichs 0 bis 10000 € je kg" + help},
        {{"--foot", "5"}, "--foot: Fußlänge \"5\" außerhalb des Bereichs 10 bis 2000 mm" + help},
        {{"--toe", "0,5"}, "--toe: Fußloch \"0,5\" außerhalb des Bereichs 1 bis 200 mm" + help},
        {{"--allowance", "C 0; c3 501"},
         "--allowance: Stimmzugabe \"501\" außerhalb des Bereichs 0 bis 500 mm" + help},
    };
    // The case's arguments go between "--pipes" and the list file, so a case holds nothing but
    // what is being refused.
    for (const auto& one : cases) {
        std::vector<std::string> arguments{"--pipes"};
        arguments.insert(arguments.end(), one.arguments.begin(), one.arguments.end());
        arguments.push_back(dom);
        const Outcome r = run(arguments);
        EXPECT_EQ(r.status, 2) << one.message;
        EXPECT_EQ(r.err, "scalelist-analyse: " + one.message);
    }
    // In a file, with its line.
    const std::string wrong = file("wrong.plan", "[Gedackt]\ntin = 75\nleadprice = 20000\n");
    const Outcome r = run({"--pipes", "--plan", wrong, dom});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "scalelist-analyse: " + wrong +
                         ", Zeile 3: Bleipreis \"20000\" außerhalb des Bereichs 0 bis 10000 € je kg\n");
    // A toe hole with a foot pressure of 1 is no contradiction.
    EXPECT_EQ(run({"--pipes", "--toe", "22", "--footpressure", "1", dom}).status, 0);
}

// A toe hole not smaller than the body is marked; wood gets its inner
// width, depth and body with the allowance, and no weight.
TEST_F(CutListRun, AFootThatCannotBeMadeAndWood)
{
    // The toe hole is set between the two pipes: 150 is smaller than 155,5 and equal to the 150 of
    // Cs. Equal already counts as not smaller, since the foot would have no taper left.
    const Outcome r =
        run({"--pipes", "--foot", "300", "--toe", "150", "--wall", "1", "--tin", "50", lists()});
    EXPECT_EQ(r.status, 0) << r.err;
    // C: D = 155,5 takes the toe hole of 150 (a foot of so little taper
    // that r, 8236,3 mm, is too wide for its column); Cs (D = 150) cannot, and
    // only its body is weighed: pi * 151 = 474,3805 by 2233,2438 by 1 mm at
    // 8,8748 g/cm³, 9402 g (Python). Wood: 155,5 * 5/4 = 194,4.
    EXPECT_NE(r.out.find("║ Cs !│  474,4 │ 2233,2 │ 300,0 │   150,0 │      - │     - │      - │    9402 ║\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(
        r.out.find(std::string(cutEnd) + "  ! Fußloch nicht kleiner als der Körper: Cs\n"
                                         "  \"###\": zu breit für die Spalte (mit --csv steht die Zahl da)\n"
                                         "  Metall: "),
        std::string::npos)
        << r.out;
    // Wood has a cut list of its own with width, depth and length. The tin given here has no
    // effect on it beyond the note that no weight is calculated, and without metal there is no
    // summary.
    const Outcome wood = run({"--pipes", "--wood", "--depth", "5/4", "--allowance", "40", "--tin", "50",
                              file("w.txt", storedFile({gedackt}))});
    EXPECT_EQ(wood.status, 0) << wood.err;
    EXPECT_NE(wood.out.find("  Zuschnitt: Stimmzugabe 40 mm\n"
                            "╔═════╤═════════╤═════════╤═════════════╗\n"
                            "║ Ton │   Weite │   Tiefe │ Körperlänge ║\n"
                            "║     │         │         │  mit Zugabe ║\n"
                            "║     │      mm │      mm │          mm ║\n"
                            "╟─────┼─────────┼─────────┼─────────────╢\n"
                            "║ C   │   155,5 │   194,4 │ "),
              std::string::npos)
        << wood.out;
    EXPECT_NE(wood.out.find("  Holz: kein Fuß und kein Gewicht gerechnet\n\n"), std::string::npos);
    EXPECT_EQ(wood.out.find("Summe"), std::string::npos);
}

// A tone of three letters keeps its name beside the mark: the column has
// room for "cs1!", not for "cs1 !".
TEST_F(CutListRun, TheMarkOfALongToneNameStaysBesideIt)
{
    // The tones 25 and 26 are c1 and cs1. The toe hole of 39 lies between their 40 and 38 mm, so
    // the mark falls on cs1, the name that fills its column.
    const TypedList treble{"Dom", "HW", "Prinzipal", "8", {{25, 40.0F}, {26, 38.0F}}};
    const Outcome r = run({"--pipes", "--foot", "100", "--toe", "39", "--wall", "1", "--tin", "50",
                           file("t.txt", storedFile({treble}))});
    EXPECT_EQ(r.status, 0) << r.err;
    // cs1: D = 38 cannot take the toe hole of 39; its body only, pi * 39 =
    // 122,522 by 557,5 by 1 mm at 8,8748 g/cm³, 606 g.
    EXPECT_NE(r.out.find("║ cs1!│  122,5 │  557,5 │ 100,0 │    39,0 │      - │     - │      - │     606 ║\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  ! Fußloch nicht kleiner als der Körper: cs1\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace scalelist::testing
