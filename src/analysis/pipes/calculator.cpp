#include "analysis/pipes/calculator.h"

#include "entry/tone_names.h"

#include <array>
#include <cmath>
#include <numbers>

namespace scalelist {
namespace {

constexpr int a1Tone = 34;  // a1 of an 8' stop

// Equal temperament: 2^(k/12) for each tone k semitones from a1, reckoned
// once for the whole compass.
constexpr std::array<double, toneCount> fromA1 = [] {
    std::array<double, toneCount> factors{};
    // 2^(1/12) to 17 digits; powers of it by products.
    constexpr double semitone = 1.0594630943592953;
    double factor = 1;
    for (int k = a1Tone - 1; k < toneCount; ++k) {
        factors[static_cast<std::size_t>(k)] = factor;
        factor *= semitone;
    }
    factor = 1;
    for (int k = a1Tone - 2; k >= 0; --k) {
        factor /= semitone;
        factors[static_cast<std::size_t>(k)] = factor;
    }
    return factors;
}();

acoustics::Resonator resonatorOf(StopBuild build)
{
    switch (build) {
    case StopBuild::stopped:
        return acoustics::Resonator::stopped;
    case StopBuild::halfStopped:
        return acoustics::Resonator::halfStopped;
    case StopBuild::open:
    case StopBuild::reed:
    case StopBuild::conical:
        break;
    }
    return acoustics::Resonator::open;
}

}  // namespace

double toneFrequency(int toneNo, double footage, double pitch)
{
    return pitch * fromA1[static_cast<std::size_t>(toneNo - 1)] * 8 / footage;
}

PipeCalculator::PipeCalculator(const PipeSettings& settings, StopBuild build, PipeMaterial material)
    : settings_(settings),
      resonator_(resonatorOf(build)),
      chimney_{settings.chimney.value, settings.chimneyLength.value},
      air_(acoustics::airAt(settings.temperature.value)),
      wood_(material == PipeMaterial::wood),
      depth_(settings.depth.value)
{
}

PipeToneSettings PipeCalculator::toneSettings(int toneNo) const
{
    return PipeToneSettings{compassValueAt(settings_.mouth, toneNo), compassValueAt(settings_.cutup, toneNo),
                            compassValueAt(settings_.intonation, toneNo),
                            compassValueAt(settings_.wall, toneNo)};
}

std::optional<PipeFigures> PipeCalculator::figures(double figure, double frequency,
                                                   const PipeToneSettings& tone) const
{
    if (!(figure > 0) || !std::isfinite(figure)) {
        return std::nullopt;
    }
    const acoustics::Bore bore = wood_ ? acoustics::rectangularBore(figure, depth_, tone.cutup)
                                       : acoustics::roundBore(figure, tone.mouth, tone.cutup);
    PipeFigures pipe;
    pipe.circumference = wood_ ? 2 * (figure + depth_ * figure) : std::numbers::pi * figure;
    if (!wood_) {
        pipe.plate = std::numbers::pi * (figure + tone.wall) + settings_.seam.value;
    }
    pipe.mouthWidth = bore.mouthWidth;
    pipe.cutup = bore.cutup;
    pipe.flue = acoustics::flue(frequency, bore.cutup, settings_.wind.value, tone.intonation, air_);
    pipe.flueTooWide = pipe.flue > bore.cutup / 3;
    if (const auto length = acoustics::formulaLength(resonator_, frequency, bore, air_, chimney_)) {
        pipe.length = acoustics::lengthFromLanguid(*length, bore);
    }
    return pipe;
}

}  // namespace scalelist
