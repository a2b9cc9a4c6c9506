#include "analysis/pipes/acoustics.h"

#include <cmath>
#include <numbers>

namespace scalelist::acoustics {
namespace {

constexpr double standardPressure = 101325;    // Pa
constexpr double gasConstant = 287.05;         // J/(kg K), dry air
constexpr double zeroCelsius = 273.15;         // K
constexpr double waterColumnPascal = 9.80665;  // Pa per mm of water column
constexpr double mouthFactor = 0.73;           // Ising: times S / √S_M
constexpr double endFactor = 0.34;             // Ising: times √S, at an open end

bool usable(double value) { return std::isfinite(value) && value > 0; }

bool usable(const Bore& bore)
{
    return usable(bore.figure) && usable(bore.section) && usable(bore.mouthWidth) && usable(bore.cutup);
}

}  // namespace

double airDensity(double temperature)
{
    return standardPressure / (gasConstant * (temperature + zeroCelsius));
}

double speedOfSound(double temperature) { return 331.3 * std::sqrt(1 + temperature / zeroCelsius); }

Air airAt(double temperature) { return Air{airDensity(temperature), speedOfSound(temperature)}; }

double flue(double frequency, double cutup, double wind, double intonation, const Air& air)
{
    // H in m gives d in m: H³ in mm³ is 1e-9 m³, d in mm is 1e3 of that.
    const double pressure = wind * waterColumnPascal;
    return intonation * intonation * frequency * frequency * air.density * cutup * cutup * cutup /
           (2 * pressure) * 1e-6;
}

Bore roundBore(double diameter, double mouth, double cutup)
{
    const double width = mouth * std::numbers::pi * diameter;
    return Bore{diameter, std::numbers::pi / 4 * diameter * diameter, width, cutup * width};
}

Bore rectangularBore(double width, double depth, double cutup)
{
    return Bore{width, width * depth * width, width, cutup * width};
}

double mouthCorrection(const Bore& bore)
{
    return mouthFactor * bore.section / std::sqrt(bore.mouthWidth * bore.cutup);
}

double endCorrection(double section) { return endFactor * std::sqrt(section); }

std::optional<double> formulaLength(Resonator resonator, double frequency, const Bore& bore, const Air& air,
                                    const Chimney& chimney)
{
    if (!usable(frequency) || !usable(bore) || !usable(air.soundSpeed)) {
        return std::nullopt;
    }
    const double wave = air.soundSpeed * 1000 / frequency;
    double length = 0;
    switch (resonator) {
    case Resonator::open:
        length = wave / 2 - mouthCorrection(bore) - endCorrection(bore.section);
        break;
    case Resonator::stopped:
        length = wave / 4 - mouthCorrection(bore);
        break;
    case Resonator::halfStopped:
        return halfStoppedLength(frequency, bore, air, chimney);
    }
    if (!(length > 0)) {
        return std::nullopt;
    }
    return length;
}

std::optional<double> halfStoppedLength(double frequency, const Bore& bore, const Air& air,
                                        const Chimney& chimney)
{
    // Outside these the scan below would not end in a few hundred steps.
    if (!usable(frequency) || !usable(bore) || !usable(air.soundSpeed) || !usable(chimney.diameter) ||
        chimney.diameter > 1 || !usable(chimney.length) || chimney.length > 1) {
        return std::nullopt;
    }
    const double wave = air.soundSpeed * 1000 / frequency;
    const double k = 2 * std::numbers::pi / wave;
    const double q = chimney.length;
    const double chimneyDiameter = chimney.diameter * bore.figure;
    const double chimneySection = std::numbers::pi / 4 * chimneyDiameter * chimneyDiameter;
    const double chimneyEnd = endCorrection(chimneySection);
    const double mouth = mouthCorrection(bore);
    const double section = bore.section;
    // The resonance condition times cos a · cos b: the same roots, but
    // without the tangents' poles, so that a sign change is a root.
    const auto condition = [&](double length) {
        const double a = k * (q * length + chimneyEnd);
        const double b = k * (length + mouth);
        return section * std::sin(a) * std::cos(b) + chimneySection * std::cos(a) * std::sin(b);
    };
    // The fundamental lies above the length at which body and chimney both
    // begin; a root there at 0 or below is a pipe too short to build, as
    // for a stopped pipe, and not a cue to take an overtone.
    const double start = std::fmax(-mouth, -chimneyEnd / q);
    // The condition is a sum of sines of k(1 ± q)L: a step of a 32nd of
    // their shortest period misses no root but of a touching pair, and the
    // larger sine changes sign within one wavelength.
    const double step = wave / (32 * (1 + q));
    const int steps = static_cast<int>(std::ceil(4 * wave / step));
    double low = start;
    double lowValue = condition(low);
    for (int i = 1; i <= steps; ++i) {
        const double high = start + step * i;
        const double highValue = condition(high);
        if (highValue == 0) {
            return high > 0 ? std::optional<double>(high) : std::nullopt;
        }
        if (lowValue != 0 && (lowValue < 0) != (highValue < 0)) {
            // Regula falsi, Illinois variant: the bracket shrinks to the
            // root in a few steps; a side that stays is halved in weight.
            double from = low;
            double to = high;
            double fromValue = lowValue;
            double toValue = highValue;
            int side = 0;
            const double precision = wave * 1e-12;
            for (int iteration = 0; iteration < 100 && to - from > precision; ++iteration) {
                double middle = (from * toValue - to * fromValue) / (toValue - fromValue);
                if (!(middle > from && middle < to)) {
                    middle = from + (to - from) / 2;
                }
                const double value = condition(middle);
                if (value == 0) {
                    from = to = middle;
                    break;
                }
                if ((value < 0) == (fromValue < 0)) {
                    from = middle;
                    fromValue = value;
                    if (side == -1) {
                        toValue /= 2;
                    }
                    side = -1;
                } else {
                    to = middle;
                    toValue = value;
                    if (side == 1) {
                        fromValue /= 2;
                    }
                    side = 1;
                }
            }
            const double root = from + (to - from) / 2;
            return root > 0 ? std::optional<double>(root) : std::nullopt;
        }
        low = high;
        lowValue = highValue;
    }
    return std::nullopt;
}

double lengthFromLanguid(double formulaLength, const Bore& bore) { return formulaLength + bore.cutup; }

}  // namespace scalelist::acoustics
