/*
 * Checks how neighbouring points of a list give a ratio per semitone, and how an extension uses
 * that ratio to carry one point to another tone and round its new figure. Tests fill the record of
 * a fresh program through setPoints and call the calculation directly, without running the pages.
 * The ratios must be in the record before makeExtension, which works from them. Failure tests bind
 * the input error recovery first, then expect a Jump to the entry page with the message already on
 * the screen.
 */
#include "entry/extension.h"

#include "console/convert.h"
#include "entry/span_ratios.h"
#include "entry/tone_names.h"
#include "entry/value_field.h"
#include "support/test_program.h"

#include "base/cp437.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace scalelist::testing {
namespace {

// Name and number are given separately and setPoints looks neither up, so a case can pair an
// unknown name with the tone number an earlier lookup left behind.
struct Point {
    std::string name;
    // Counts semitones from C = 1, so c is 13 and c1 is 25; 0 stands for a tone not found.
    float toneNo;
    float figure;
};

// The points of a list: present marks set for the points after the second.
void setPoints(ScaleList& record, const std::vector<Point>& points)
{
    // The record counts its points from 1, the vector from 0.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int k = static_cast<int>(i) + 1;
        record.toneName(k) = points[i].name;
        record.toneNo(k) = points[i].toneNo;
        record.figure(k) = points[i].figure;
        // Points 1 and 2 get no mark, as a list has at least these two.
        if (k >= 3) {
            record.present(k) = 1;
        }
    }
    // The cleared mark after the last point ends the list. Nine points fill the record, so there
    // is no tenth mark to clear.
    if (points.size() < 9) {
        record.present(static_cast<int>(points.size()) + 1) = 0;
    }
}

// A row of 80 characters that shows the text (UTF-8) and blanks after it.
std::string wholeRow(const std::string& text)
{
    // The padding is counted in CP437 bytes, one per screen cell, because an umlaut takes two
    // bytes in UTF-8. The text must not exceed 80 characters, or the unsigned subtraction wraps
    // round.
    return text + std::string(80 - utf8ToCp437(text).size(), ' ');
}

// The power is taken in double and rounded to float once, so that the tests can compare with it
// exactly.
const float semitone = static_cast<float>(std::pow(2.0, 1.0 / 12.0));

// A ratio is the lower point's figure divided by the next one's, taken to the root of the
// semitones between them: 100 / 50 over 12 semitones gives 2^(1/12), 60 / 40 over 7 gives
// 1.5^(1/7), and 10 / 20 over a single semitone gives 0.5.
TEST(SpanRatios, PerSemitoneFactorsInSinglePrecision)
{
    struct Case {
        const char* what;
        std::vector<Point> points;
        std::vector<float> ratios;  // ratio1 ... as far as the list goes
    };
    const std::vector<Case> cases{
        {"C=100 c=50, an octave", {{"C", 1, 100}, {"c", 13, 50}}, {semitone}},
        {"c=60 c1=30 c2=15", {{"c", 13, 60}, {"c1", 25, 30}, {"c2", 37, 15}}, {semitone, semitone}},
        {"one semitone, figures rising", {{"c", 13, 10}, {"cs", 14, 20}}, {0.5F}},
        {"a fifth", {{"c", 13, 60}, {"g", 20, 40}}, {static_cast<float>(std::exp(std::log(1.5) / 7.0))}},
    };
    for (const auto& c : cases) {
        TestProgram t;
        auto& record = t.record();
        // No case yields a negative ratio, so a -7 still there afterwards shows that the
        // calculation did not touch that entry.
        record.ratios.fill(-7.0F);
        setPoints(record, c.points);
        computeSpanRatios(t.program);
        for (std::size_t i = 0; i < c.ratios.size(); ++i) {
            EXPECT_EQ(record.ratios[i], c.ratios[i]) << c.what << ", ratio" << i + 1;
        }
        for (std::size_t i = c.ratios.size(); i < 8; ++i) {
            EXPECT_EQ(record.ratios[i], -7.0F) << c.what << ": ratio" << i + 1 << " keeps its value";
        }
    }
    EXPECT_NEAR(semitone, 1.0595, 1e-4);
}

// Covers a full list, which has no cleared mark behind it. Tones lie 6 semitones apart and the
// figures are 120 / k, so ratio k is ((k + 1) / k)^(1/6), for example 2^(1/6) or about 1.122 for
// the first span.
TEST(SpanRatios, NineRisingPointsGiveEightRatios)
{
    TestProgram t;
    auto& record = t.record();
    std::vector<Point> points;
    for (int k = 1; k <= 9; ++k) {
        // Tone numbers start at 1 and toneNames at 0, hence the - 1.
        points.push_back({std::string(toneNames[static_cast<std::size_t>(6 * k - 1)]),
                          static_cast<float>(6 * k), 120.0F / static_cast<float>(k)});
    }
    setPoints(record, points);
    computeSpanRatios(t.program);
    for (int k = 1; k <= 8; ++k) {
        const double expected = std::exp(
            std::log(static_cast<double>(record.figure(k)) / static_cast<double>(record.figure(k + 1))) /
            6.0);
        EXPECT_FLOAT_EQ(record.ratio(k), static_cast<float>(expected)) << k;
    }
}

// Bad figures leave the reason row blank, while bad tones name the offending tone there. A zero or
// a change of sign leaves no usable quotient or logarithm for the ratio.
TEST(SpanRatios, BadPointsEndInTheInputErrorRecovery)
{
    struct Case {
        const char* what;
        std::vector<Point> points;
        std::string reason;  // row 19, UTF-8; empty when the error has none
    };
    // The name decides, even when its tone number looks valid: "cis" with 13 is refused. A NUL in
    // a name is shown as "?", and a name of 56 characters is cut to 38 plus three dots, which
    // keeps the whole message at 79 characters, within one row.
    const std::vector<Case> cases{
        {"figure 0 at point 2", {{"C", 1, 100}, {"c", 13, 0}}, ""},
        {"figure 0 at point 1 with figure 0 at point 2", {{"C", 1, 0}, {"c", 13, 0}}, ""},
        {"figures of different sign", {{"C", 1, 100}, {"c", 13, -50}}, ""},
        {"figure 0 at point 3", {{"C", 1, 100}, {"c", 13, 50}, {"c1", 25, 0}}, ""},
        {"the same tone twice", {{"c", 13, 60}, {"c", 13, 50}}, "Ton c nicht über dem Ton davor (c)"},
        {"falling tones", {{"c", 13, 60}, {"C", 1, 100}}, "Ton C nicht über dem Ton davor (c)"},
        {"falling at the last of nine points",
         {{"C", 1, 9},
          {"D", 3, 8},
          {"E", 5, 7},
          {"Fs", 7, 6},
          {"Gs", 9, 5},
          {"B", 11, 4},
          {"c", 13, 3},
          {"d", 15, 2},
          {"cs", 14, 1}},
         "Ton cs nicht über dem Ton davor (d)"},
        {"a name not in the table at point 2, with the tone of the lookup before",
         {{"c", 13, 60}, {"cis", 13, 50}},
         "Ton \"cis\" gibt es nicht (C, Cs, D ... h3)"},
        {"a name not in the table at point 1",
         {{"C1", 0, 60}, {"c", 13, 50}},
         "Ton \"C1\" gibt es nicht (C, Cs, D ... h3)"},
        {"a name not in the table at point 3",
         {{"C", 1, 100}, {"c", 13, 50}, {"fis1", 13, 40}},
         "Ton \"fis1\" gibt es nicht (C, Cs, D ... h3)"},
        {"all tone numbers 0 (nothing typed yet)",
         {{"", 0, 0}, {"", 0, 0}},
         "Ton \"\" gibt es nicht (C, Cs, D ... h3)"},
        {"an extended key's bytes in the name",
         {{"c", 13, 60}, {std::string("c\0<", 3), 13, 50}},
         "Ton \"c?<\" gibt es nicht (C, Cs, D ... h3)"},
        {"a name too long for the line",
         {{"c", 13, 60}, {std::string(56, 'x'), 13, 50}},
         "Ton \"" + std::string(38, 'x') + "...\" gibt es nicht (C, Cs, D ... h3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestProgram t;
        setPoints(t.record(), c.points);
        // Must come before the checks, since it is what turns their error into the message and the
        // Jump caught below.
        bindInputErrorRecovery(t.program);
        try {
            // Either call may raise the error; the case fails if both return.
            checkListTones(t.program);
            computeSpanRatios(t.program);
            ADD_FAILURE() << "no error";
        } catch (const Jump& jump) {
            EXPECT_EQ(jump.page, Page::EntryRestart);
            EXPECT_EQ(t.text(12, 32, 14), "Eingabefehler!");
            EXPECT_EQ(t.text(14, 29, 20), "Eingabe korregieren!");
            EXPECT_EQ(t.attr(12, 32), Attribute::of(4, 0));
            // Comparing all 80 cells also catches remains of other text behind the reason.
            EXPECT_EQ(t.row(19), wholeRow(c.reason));
            if (!c.reason.empty()) {
                EXPECT_EQ(t.attr(19, 1), Attribute::of(8, 0));
            }
            // The message colours must not stay set for the page that follows.
            EXPECT_EQ(t.screen().color(), Attribute::of(7, 0));
            EXPECT_FALSE(t.console.handlingError());
        }
    }
}

struct ExtensionCase {
    const char* what;
    std::vector<Point> points;
    const char* extensionName;
    float extensionToneNo;
    // Number of the point expected to take over the extension's tone, name and figure.
    int moved;
    float figure;
    const char* movedName;
};

// In these cases the last point below the extension tone moves, or point 1 if none lies below.
// From c = 60 and c1 = 30, c2 is an octave above point 2 and gives 30 / 2 = 15, C is an octave
// below point 1 and gives 60 * 2 = 120, and g gives 60 / 2^(7/12) = 40.045, rounded to 40.0.
TEST(Extension, MovesOnePointAndRoundsItsFigure)
{
    const std::vector<Point> octave{{"c", 13, 60}, {"c1", 25, 30}};
    const std::vector<ExtensionCase> cases{
        {"up to c2: point 2", octave, "c2", 37, 2, 15.0F, "c2"},
        {"down to C: point 1", octave, "C", 1, 1, 120.0F, "C"},
        {"g lies between: point 1 moves up to it", octave, "g", 20, 1, 40.0F, "g"},
        {"to the first point's own tone: point 1 stays", octave, "c", 13, 1, 60.0F, "c"},
        {"above the last of three points: point 3",
         {{"c", 13, 60}, {"c1", 25, 30}, {"c2", 37, 15}},
         "c3",
         49,
         3,
         7.5F,
         "c3"},
    };
    for (const auto& c : cases) {
        TestProgram t;
        auto& record = t.record();
        setPoints(record, c.points);
        computeSpanRatios(t.program);
        record.extensionToneName = c.extensionName;
        record.extensionToneNo = c.extensionToneNo;
        record.extensionRequested = 1;
        // A copy, not a reference, so the points that must not move can be compared with their old
        // values.
        const ScaleList before = record;
        makeExtension(t.program);
        EXPECT_EQ(record.extensionRequested, 0.0F) << c.what;
        EXPECT_EQ(record.extensionValue, c.figure) << c.what;
        // Runs over all nine places, so a write beyond the end of the list is noticed too.
        for (int k = 1; k <= 9; ++k) {
            if (k == c.moved) {
                EXPECT_EQ(record.toneNo(k), c.extensionToneNo) << c.what;
                EXPECT_EQ(record.figure(k), c.figure) << c.what;
                EXPECT_EQ(record.toneName(k), c.movedName) << c.what;
            } else {
                EXPECT_EQ(record.toneNo(k), before.toneNo(k)) << c.what << ", point " << k;
                EXPECT_EQ(record.figure(k), before.figure(k)) << c.what << ", point " << k;
            }
        }
        // The ratios still describe the spans before the move; the extension does not compute them
        // again.
        EXPECT_EQ(record.ratios, before.ratios) << c.what;
        EXPECT_EQ(record.extensionToneName, c.extensionName) << c.what;
    }
}

TEST(Extension, RoundsToOneDecimalHalfUp)
{
    // Equal figures make a ratio of exactly 1, so the extension carries the
    // figure unchanged into the rounding.
    struct Case {
        float figure;
        float rounded;
    };
    // 12.25 becomes 122.5 + 0.5 = 123 and so 12.3, whereas 12.24 becomes 122.9, is cut to 122 and
    // gives 12.2.
    const std::vector<Case> cases{
        {12.25F, 12.3F}, {12.24F, 12.2F}, {12.35F, 12.4F},   {0.05F, 0.1F},
        {0.04F, 0.0F},   {7.0F, 7.0F},    {123.46F, 123.5F}, {1000.04F, 1000.0F},
    };
    for (const auto& c : cases) {
        TestProgram t;
        auto& record = t.record();
        setPoints(record, {{"c", 13, c.figure}, {"c1", 25, c.figure}});
        computeSpanRatios(t.program);
        // With any other ratio the 12 semitones up to c2 would shift the figure before it is
        // rounded, and the borderline values would test nothing.
        ASSERT_EQ(record.ratio(1), 1.0F);
        record.extensionToneName = "c2";
        record.extensionToneNo = 37;
        makeExtension(t.program);
        EXPECT_EQ(record.figure(2), c.rounded) << c.figure;
        EXPECT_EQ(record.extensionValue, c.rounded) << c.figure;
    }
}

// roundTemp is left holding the figure times ten after truncation, and a tenth of it is the new
// figure.
TEST(Extension, TheUnroundedFigureGoesThroughRoundTemp)
{
    TestProgram t;
    auto& record = t.record();
    setPoints(record, {{"c", 13, 60}, {"c1", 25, 30}});
    computeSpanRatios(t.program);
    record.extensionToneNo = 20;
    record.extensionToneName = "g";
    makeExtension(t.program);
    // 60 / 2^(7/12) = 40.045..., times 10, plus 0.5, truncated
    EXPECT_EQ(record.roundTemp, 400.0F);
    EXPECT_EQ(record.figure(1), 40.0F);
}

TEST(Extension, OnlyPointsOfTheCurrentListAreMoved)
{
    TestProgram t;
    auto& record = t.record();
    // An earlier list left points 3 and 4 behind; this list has two points.
    setPoints(record, {{"c", 13, 60}, {"c1", 25, 30}, {"e1", 29, 25}, {"g1", 32, 20}});
    // Ends the list after point 2 although point 4 keeps its mark. c2 lies above all four tones,
    // so if the leftovers counted, point 4 would move instead of point 2.
    record.present(3) = 0;
    computeSpanRatios(t.program);
    record.extensionToneName = "c2";
    record.extensionToneNo = 37;
    makeExtension(t.program);
    EXPECT_EQ(record.toneNo(2), 37.0F);
    EXPECT_EQ(record.figure(2), 15.0F);
    EXPECT_EQ(record.toneNo(3), 29.0F);
    EXPECT_EQ(record.toneNo(4), 32.0F);
}

// The last point must be found without a cleared mark after it. Point 9 stands at tone 48, so h3
// at 60 is three spans of 4 semitones further: 11.11 / (9/8)^3 = 7.804, rounded to 7.8.
TEST(Extension, UpwardFromTheNinthPoint)
{
    TestProgram t;
    auto& record = t.record();
    std::vector<Point> points;
    for (int k = 1; k <= 9; ++k) {
        points.push_back({std::string(toneNames[static_cast<std::size_t>(12 + 4 * k - 1)]),
                          static_cast<float>(12 + 4 * k), 100.0F / static_cast<float>(k)});
    }
    setPoints(record, points);
    computeSpanRatios(t.program);
    record.extensionToneName = "h3";
    record.extensionToneNo = 60;
    makeExtension(t.program);
    EXPECT_EQ(record.toneNo(9), 60.0F);
    EXPECT_EQ(record.toneName(9), "h3");
    // 100/9 carried on for 12 semitones with the ratio of the last span (9/8 per 4 semitones)
    const double v = (100.0 / 9.0) / std::pow(9.0 / 8.0, 3.0);
    EXPECT_NEAR(record.figure(9), std::trunc(v * 10 + 0.5) / 10, 1e-5);
}

TEST(Extension, FailuresEndInTheInputErrorRecovery)
{
    const std::vector<Point> octave{{"c", 13, 60}, {"c1", 25, 30}};
    struct Case {
        const char* what;
        std::vector<Point> points;
        float ratio1;
        const char* extensionName;
        float extensionToneNo;  // as the lookup left it
        std::string reason;
    };
    // A ratio of 0 would mean dividing by a power of 0. An extension onto the tone of an existing
    // point fails because the point below would land on it, and tones must rise strictly.
    const std::vector<Case> cases{
        {"a ratio of 0 upward", octave, 0.0F, "c2", 37, ""},
        {"a ratio of 0 downward to a higher tone", octave, 0.0F, "g", 20, ""},
        {"no tone looked up yet", octave, 1.0F, "", 0, "Ton \"\" gibt es nicht (C, Cs, D ... h3)"},
        {"a name not in the table, the last lookup's tone left", octave, semitone, "cis2", 25,
         "Ton \"cis2\" gibt es nicht (C, Cs, D ... h3)"},
        {"onto the tone of point 2: point 1 would reach it", octave, semitone, "c1", 25,
         "Ton c1 nicht über dem Ton davor (c1)"},
        {"onto the tone of point 3: point 2 would reach it",
         {{"c", 13, 60}, {"c1", 25, 30}, {"c2", 37, 15}},
         semitone,
         "c2",
         37,
         "Ton c2 nicht über dem Ton davor (c2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestProgram t;
        auto& record = t.record();
        setPoints(record, c.points);
        // Set by hand instead of computed, since figures like these never give a ratio of 0.
        record.ratio(1) = c.ratio1;
        record.ratio(2) = semitone;
        record.extensionToneName = c.extensionName;
        record.extensionToneNo = c.extensionToneNo;
        record.extensionRequested = 1;
        const ScaleList before = record;
        bindInputErrorRecovery(t.program);
        try {
            makeExtension(t.program);
            ADD_FAILURE() << "no error";
        } catch (const Jump& jump) {
            EXPECT_EQ(jump.page, Page::EntryRestart);
            EXPECT_EQ(t.text(12, 32, 14), "Eingabefehler!");
            EXPECT_EQ(t.row(19), wholeRow(c.reason));
            // The request is dropped on failure as well as on success.
            EXPECT_EQ(record.extensionRequested, 0.0F);
            // A failed extension must not leave a point half moved, with a new tone but its old
            // figure, for instance. No case has more than three points.
            for (int k = 1; k <= 3; ++k) {
                EXPECT_EQ(record.toneNo(k), before.toneNo(k)) << "point " << k << " as it was";
                EXPECT_EQ(record.figure(k), before.figure(k)) << "point " << k << " as it was";
                EXPECT_EQ(record.toneName(k), before.point(k).toneName) << "point " << k << " as it was";
            }
        }
    }
}

}  // namespace
}  // namespace scalelist::testing
