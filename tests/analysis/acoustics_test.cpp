#include "analysis/pipes/acoustics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace scalelist::acoustics {
namespace {

// The expected numbers were computed outside the program with Python 3
// (math module, double precision) from the formulas as written: c =
// 331,3·√(1 + T/273,15), ρ = 101325/(287,05·(T + 273,15)), the flue
// I² f² ρ H³/(2P), open c/2f − δ_M − 0,34√S, stopped c/4f − δ_M. The
// half-stopped lengths come from the condition in its tangent form,
// S·tan(k(qL + 0,34√S_c)) + S_c·tan(k(L + δ_M)), scanned from L = 0 in
// steps of 0,01 mm, a sign change between two small values (not a pole)
// then halved 100 times: another root finder than the program's.

// The sounding frequency of tone 1..60 of a footage, a1 = 440 Hz.
double frequency(int tone, double footage) { return 440 * std::exp2((tone - 34) / 12.0) * 8 / footage; }

TEST(Acoustics, AirFollowsTheTemperature)
{
    struct Case {
        double temperature;
        double density;
        double soundSpeed;
    };
    const std::vector<Case> cases{
        {18, 1.2123897799938816, 342.041837354473},
        {-10, 1.3413919226495103, 325.17902206082},
        {40, 1.127214703641126, 354.7292833221906},
        {0, 1.2922836699440552, 331.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temperature);
        EXPECT_NEAR(airDensity(c.temperature), c.density, 1e-12);
        EXPECT_NEAR(speedOfSound(c.temperature), c.soundSpeed, 1e-9);
        const Air air = airAt(c.temperature);
        EXPECT_EQ(air.density, airDensity(c.temperature));
        EXPECT_EQ(air.soundSpeed, speedOfSound(c.temperature));
    }
}

TEST(Acoustics, FlueWithTheDensityOfTheTemperature)
{
    struct Case {
        const char* name;
        double frequency;
        Bore bore;
        double temperature;
        double wind;
        double intonation;
        double flue;
    };
    const std::vector<Case> cases{
        // 8' C, D = 155,5, mouth and cut-up 1/4, 70 mm WS, I = 2,5.
        {"8' C at 18 °C", frequency(1, 8), roundBore(155.5, 0.25, 0.25), 18, 70, 2.5, 0.672039},
        {"8' C at -10 °C", frequency(1, 8), roundBore(155.5, 0.25, 0.25), -10, 70, 2.5, 0.743547},
        {"8' C at 40 °C", frequency(1, 8), roundBore(155.5, 0.25, 0.25), 40, 70, 2.5, 0.624826},
        {"4' c1, D = 40, mouth 2/9, cut-up 2/7, 80 mm, I = 3", frequency(25, 4),
         roundBore(40, 2.0 / 9, 2.0 / 7), 18, 80, 3, 0.967058},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(flue(c.frequency, c.bore.cutup, c.wind, c.intonation, airAt(c.temperature)), c.flue,
                    5e-7);
    }
    // As the sheet shows them, to the hundredth.
    const Bore bore = roundBore(155.5, 0.25, 0.25);
    EXPECT_EQ(std::round(100 * flue(frequency(1, 8), bore.cutup, 70, 2.5, airAt(18))), 67);
    EXPECT_EQ(std::round(100 * flue(frequency(1, 8), bore.cutup, 70, 2.5, airAt(-10))), 74);
    EXPECT_EQ(std::round(100 * flue(frequency(1, 8), bore.cutup, 70, 2.5, airAt(40))), 62);
}

TEST(Acoustics, BoresRoundAndRectangular)
{
    const Bore round = roundBore(155.5, 0.25, 0.25);
    EXPECT_DOUBLE_EQ(round.figure, 155.5);
    EXPECT_NEAR(round.section, 18991.1239, 1e-4);
    EXPECT_NEAR(round.mouthWidth, 122.1294, 1e-4);
    EXPECT_NEAR(round.cutup, 30.5324, 1e-4);
    EXPECT_NEAR(mouthCorrection(round), 0.73 * 18991.1239 / std::sqrt(122.1294 * 30.5324), 1e-3);

    const Bore wood = rectangularBore(100, 1.25, 0.25);
    EXPECT_DOUBLE_EQ(wood.figure, 100);
    EXPECT_DOUBLE_EQ(wood.section, 12500);
    EXPECT_DOUBLE_EQ(wood.mouthWidth, 100);
    EXPECT_DOUBLE_EQ(wood.cutup, 25);
    EXPECT_DOUBLE_EQ(mouthCorrection(wood), 182.5);
    EXPECT_NEAR(endCorrection(wood.section), 38.0131556, 1e-6);
}

struct LengthCase {
    const char* name;
    Resonator resonator;
    double frequency;
    Bore bore;
    Chimney chimney;
    double temperature;
    std::optional<double> length;
};

TEST(Acoustics, FormulaLengths)
{
    const Chimney usual{0.25, 0.25};
    const std::vector<LengthCase> cases{
        {"8' C open, D = 155,5", Resonator::open, frequency(1, 8), roundBore(155.5, 0.25, 0.25), usual, 18,
         2340.858409},
        {"8' C stopped", Resonator::stopped, frequency(1, 8), roundBore(155.5, 0.25, 0.25), usual, 18,
         1080.341613},
        {"8' C half-stopped, chimney 1/4 of D, 1/4 of L", Resonator::halfStopped, frequency(1, 8),
         roundBore(155.5, 0.25, 0.25), usual, 18, 1210.405256},
        {"8' C half-stopped, chimney 1/5, 1/3", Resonator::halfStopped, frequency(1, 8),
         roundBore(155.5, 0.25, 0.25), Chimney{0.2, 1.0 / 3}, 18, 1145.727065},
        {"8' C half-stopped, cut-up 1/3", Resonator::halfStopped, frequency(1, 8),
         roundBore(155.5, 0.25, 1.0 / 3), usual, 18, 1237.809242},
        {"8' C half-stopped, cut-up 1/3, -10 °C", Resonator::halfStopped, frequency(1, 8),
         roundBore(155.5, 0.25, 1.0 / 3), usual, -10, 1167.812998},
        {"4' c1 open, D = 30", Resonator::open, frequency(25, 4), roundBore(30, 0.25, 0.25), usual, 18,
         274.003389},
        {"4' c1 stopped", Resonator::stopped, frequency(25, 4), roundBore(30, 0.25, 0.25), usual, 18,
         119.621452},
        {"4' c1 half-stopped", Resonator::halfStopped, frequency(25, 4), roundBore(30, 0.25, 0.25), usual, 18,
         137.189420},
        // The chimney makes a pipe that stopped could not be built.
        {"2' h3 stopped, D = 8", Resonator::stopped, frequency(60, 2), roundBore(8, 0.25, 0.25), usual, 18,
         std::nullopt},
        {"2' h3 half-stopped, chimney 1/6", Resonator::halfStopped, frequency(60, 2),
         roundBore(8, 0.25, 0.25), Chimney{1.0 / 6, 0.25}, 18, 1.060522},
        // Far too wide for its pitch (the mouth correction is above c/4f):
        // its first root lies just above 0, and a scan in steps of c/2f
        // passes it with the next sign change and finds 587 mm.
        {"523 Hz, D = 155,5, mouth 1/5, cut-up 1/2, chimney 1/4 of D, 1/2 of L", Resonator::halfStopped, 523,
         roundBore(155.5, 0.2, 0.5), Chimney{0.25, 0.5}, 18, 5.959428},
        {"32' C stopped, D = 403,3", Resonator::stopped, frequency(1, 32), roundBore(403.3, 0.25, 0.25),
         usual, 18, 4640.668453},
        {"32' C open", Resonator::open, frequency(1, 32), roundBore(403.3, 0.25, 0.25), usual, 18,
         9748.633697},
        {"8' C wood open, b = 100, depth 5/4", Resonator::open, frequency(1, 8),
         rectangularBore(100, 1.25, 0.25), usual, 18, 2394.230071},
        {"8' C wood stopped", Resonator::stopped, frequency(1, 8), rectangularBore(100, 1.25, 0.25), usual,
         18, 1124.871613},
        {"16' C wood stopped, b = 160, depth 5/4, cut-up 1/3", Resonator::stopped, frequency(1, 16),
         rectangularBore(160, 1.25, 1.0 / 3), usual, 18, 2361.863808},
        {"16' C wood open", Resonator::open, frequency(1, 16), rectangularBore(160, 1.25, 1.0 / 3), usual, 18,
         4915.785986},
        {"8' c wood half-stopped, b = 60, cut-up 0,3", Resonator::halfStopped, frequency(13, 8),
         rectangularBore(60, 1, 0.3), usual, 18, 623.798677},
        {"8' c wood stopped", Resonator::stopped, frequency(13, 8), rectangularBore(60, 1, 0.3), usual, 18,
         573.718313},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto length = formulaLength(c.resonator, c.frequency, c.bore, airAt(c.temperature), c.chimney);
        ASSERT_EQ(length.has_value(), c.length.has_value());
        if (c.length) {
            EXPECT_NEAR(*length, *c.length, 5e-6);
        }
    }
}

TEST(Acoustics, CheckValuesToTheTenth)
{
    const Air air = airAt(18);
    const Bore round = roundBore(155.5, 0.25, 0.25);
    const Bore wood = rectangularBore(100, 1.25, 0.25);
    const auto tenth = [](std::optional<double> length) { return std::round(10 * length.value()); };
    EXPECT_EQ(tenth(formulaLength(Resonator::halfStopped, frequency(1, 8), round, air)), 12104);
    EXPECT_EQ(tenth(formulaLength(Resonator::stopped, frequency(1, 8), round, air)), 10803);
    EXPECT_EQ(
        tenth(formulaLength(Resonator::halfStopped, frequency(1, 8), round, air, Chimney{0.2, 1.0 / 3})),
        11457);
    EXPECT_EQ(tenth(formulaLength(Resonator::open, frequency(1, 8), wood, air)), 23942);
    EXPECT_EQ(tenth(formulaLength(Resonator::stopped, frequency(1, 8), wood, air)), 11249);
}

TEST(Acoustics, HalfStoppedTendsToItsLimits)
{
    const Air air = airAt(18);
    const Bore bore = roundBore(155.5, 0.25, 0.25);
    const double f = frequency(1, 8);
    // A chimney of next to no bore: the stopped pipe.
    EXPECT_NEAR(halfStoppedLength(f, bore, air, Chimney{1e-4, 0.25}).value(),
                formulaLength(Resonator::stopped, f, bore, air).value(), 1e-3);
    // A chimney as wide as the body and of next to no length: the open pipe.
    EXPECT_NEAR(halfStoppedLength(f, bore, air, Chimney{1, 1e-9}).value(),
                formulaLength(Resonator::open, f, bore, air).value(), 1e-3);
    // Between them, longer the wider the chimney.
    const double narrow = halfStoppedLength(f, bore, air, Chimney{1.0 / 6, 0.25}).value();
    const double wide = halfStoppedLength(f, bore, air, Chimney{0.25, 0.25}).value();
    EXPECT_LT(formulaLength(Resonator::stopped, f, bore, air).value(), narrow);
    EXPECT_LT(narrow, wide);
    EXPECT_LT(wide, formulaLength(Resonator::open, f, bore, air).value());
}

TEST(Acoustics, NoLengthForWhatIsNoPipe)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Air air = airAt(18);
    const Bore bore = roundBore(155.5, 0.25, 0.25);
    for (const Resonator resonator : {Resonator::open, Resonator::stopped, Resonator::halfStopped}) {
        SCOPED_TRACE(static_cast<int>(resonator));
        // Too wide for its pitch: the corrections eat the body.
        EXPECT_EQ(formulaLength(resonator, 5000, bore, air), std::nullopt);
        for (const double bad : {0.0, -1.0, nan, inf}) {
            EXPECT_EQ(formulaLength(resonator, bad, bore, air), std::nullopt);
            EXPECT_EQ(formulaLength(resonator, 65.4, roundBore(bad, 0.25, 0.25), air), std::nullopt);
            EXPECT_EQ(formulaLength(resonator, 65.4, roundBore(155.5, bad, 0.25), air), std::nullopt);
            EXPECT_EQ(formulaLength(resonator, 65.4, roundBore(155.5, 0.25, bad), air), std::nullopt);
            EXPECT_EQ(formulaLength(resonator, 65.4, bore, Air{1.2, bad}), std::nullopt);
        }
    }
    for (const double bad : {0.0, -1.0, nan, inf, 1.5, 1e300}) {
        EXPECT_EQ(halfStoppedLength(65.4, bore, air, Chimney{bad, 0.25}), std::nullopt);
        EXPECT_EQ(halfStoppedLength(65.4, bore, air, Chimney{0.25, bad}), std::nullopt);
    }
    // The extremes of the ranges end in a few steps, with a length or none.
    for (const double f : {1e-300, 1e-3, 8.0, 20000.0, 1e300}) {
        for (const double d : {1e-300, 1e-3, 1000.0, 1e300}) {
            const auto length = halfStoppedLength(f, roundBore(d, 0.5, 0.5), air, Chimney{0.5, 1});
            EXPECT_TRUE(!length || (std::isfinite(*length) && *length > 0)) << f << " " << d;
        }
    }
}

TEST(Acoustics, BodyFromTheLanguid)
{
    const Bore bore = roundBore(155.5, 0.25, 0.25);
    EXPECT_DOUBLE_EQ(lengthFromLanguid(1080.341613, bore), 1080.341613 + bore.cutup);
    EXPECT_DOUBLE_EQ(lengthFromLanguid(2394.2, rectangularBore(100, 1.25, 0.25)), 2419.2);
}

}  // namespace
}  // namespace scalelist::acoustics
