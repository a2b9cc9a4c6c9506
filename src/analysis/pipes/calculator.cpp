/*
 * Turns a list's settings into the dimensions of single pipes. The constructor does the work
 * shared by the whole list: it takes resonator, chimney and air from the settings and the build,
 * and reckons the settings and the unit bore of tone 1. For each pipe the caller takes
 * toneSettings, hands them with the figure and frequency to figures, and hands that result with
 * the same figure and settings to cut. These steps leave the calculator unchanged, so the pipes
 * can come in any order.
 */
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
    // The index is the tone number less 1, so a1 sits at index 33 with the factor 1 exactly.
    double factor = 1;
    for (int k = a1Tone - 1; k < toneCount; ++k) {
        factors[static_cast<std::size_t>(k)] = factor;
        factor *= semitone;
    }
    // Back to a1 before going down, or the lower tones would carry on from the factor of the top
    // tone. Twelve divisions bring tone 22 to 0,5.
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
    // Reed and conical stops are reckoned with the formula of the open pipe.
    case StopBuild::open:
    case StopBuild::reed:
    case StopBuild::conical:
        break;
    }
    return acoustics::Resonator::open;
}

}  // namespace

// The tone number indexes the table unchecked, so it must lie in 1..toneCount, and the footage
// must not be 0. At a pitch of 440, tone 34 gives 440 Hz for 8' and 880 Hz for 4'.
double toneFrequency(int toneNo, double footage, double pitch)
{
    return pitch * fromA1[static_cast<std::size_t>(toneNo - 1)] * 8 / footage;
}

// Keeps a reference to the settings, which must outlive the calculator. tone_ and unit_ are filled
// last, because settingsAt and unitBore read the members set before them.
PipeCalculator::PipeCalculator(const PipeSettings& settings, StopBuild build, PipeMaterial material)
    : settings_(settings),
      resonator_(resonatorOf(build)),
      chimney_{settings.chimney.value, settings.chimneyLength.value},
      air_(acoustics::airAt(settings.temperature.value)),
      wood_(material == PipeMaterial::wood),
      depth_(settings.depth.value)
{
    for (const CompassValue* value : {&settings.mouth, &settings.cutup, &settings.intonation, &settings.wall,
                                      &settings.footPressure, &settings.allowance}) {
        // A single point holds for the whole compass, even if it names a tone; only a second one
        // makes the value vary.
        alongCompass_ = alongCompass_ || value->points.size() > 1;
    }
    for (const std::optional<CompassValue>* value : {&settings.foot, &settings.toe, &settings.footWall}) {
        alongCompass_ = alongCompass_ || (*value && (*value)->points.size() > 1);
    }
    tone_ = settingsAt(1);
    unit_ = unitBore(tone_);
}

PipeToneSettings PipeCalculator::settingsAt(int toneNo) const
{
    const auto at = [toneNo](const std::optional<CompassValue>& value) {
        return value ? std::optional<double>(compassValueAt(*value, toneNo)) : std::nullopt;
    };
    PipeToneSettings tone;
    tone.mouth = compassValueAt(settings_.mouth, toneNo);
    tone.cutup = compassValueAt(settings_.cutup, toneNo);
    tone.intonation = compassValueAt(settings_.intonation, toneNo);
    tone.wall = compassValueAt(settings_.wall, toneNo);
    tone.footPressure = compassValueAt(settings_.footPressure, toneNo);
    tone.allowance = compassValueAt(settings_.allowance, toneNo);
    tone.foot = at(settings_.foot);
    tone.toe = at(settings_.toe);
    // Without a foot wall of its own the foot takes the body's wall at the same tone.
    tone.footWall = at(settings_.footWall).value_or(tone.wall);
    return tone;
}

PipeCalculator::UnitBore PipeCalculator::unitBore(const PipeToneSettings& tone) const
{
    UnitBore unit;
    unit.bore = wood_ ? acoustics::rectangularBore(1, depth_, tone.cutup)
                      : acoustics::roundBore(1, tone.mouth, tone.cutup);
    // S grows with the square of the figure and √(W · H) with the figure itself, so both
    // corrections are proportional to the figure and can be reckoned once at 1 mm.
    unit.correction = acoustics::mouthCorrection(unit.bore);
    if (resonator_ == acoustics::Resonator::open) {
        unit.correction += acoustics::endCorrection(unit.bore.section);
    }
    return unit;
}

PipeToneSettings PipeCalculator::toneSettings(int toneNo) const
{
    if (!alongCompass_) {
        return tone_;
    }
    return settingsAt(toneNo);
}

// The settings must come from toneSettings of this calculator: where nothing varies along the
// compass, the stored unit bore is used and the mouth and cut-up in tone are not read.
std::optional<PipeFigures> PipeCalculator::figures(double figure, double frequency,
                                                   const PipeToneSettings& tone) const
{
    // Written as a negated comparison so that NaN is turned away too.
    if (!(figure > 0) || !std::isfinite(figure)) {
        return std::nullopt;
    }
    const UnitBore unit = alongCompass_ ? unitBore(tone) : unit_;
    const acoustics::Bore bore{figure, unit.bore.section * figure * figure, unit.bore.mouthWidth * figure,
                               unit.bore.cutup * figure};
    PipeFigures pipe;
    pipe.circumference = wood_ ? 2 * (figure + depth_ * figure) : std::numbers::pi * figure;
    if (!wood_) {
        pipe.plate = std::numbers::pi * (figure + tone.wall) + settings_.seam.value;
    }
    pipe.mouthWidth = bore.mouthWidth;
    pipe.cutup = bore.cutup;
    // The flue sees the foot's pressure, not the chest's.
    pipe.flue = acoustics::flue(frequency, bore.cutup, footWind(settings_.wind.value, tone.footPressure),
                                tone.intonation, air_);
    pipe.flueTooWide = pipe.flue > bore.cutup / 3;
    // Open and stopped: the wave's half or quarter less the corrections,
    // which grow with the figure (acoustics::formulaLength).
    std::optional<double> length;
    // The chimney's equation is not a plain subtraction, so this case needs the full bore and
    // leaves the unit correction aside.
    if (resonator_ == acoustics::Resonator::halfStopped) {
        length = acoustics::halfStoppedLength(frequency, bore, air_, chimney_);
    } else {
        // Metres to mm: at 343 m/s and 440 Hz the wave is 779,5 mm, of which an open pipe takes
        // 389,8 and a stopped one 194,9 before the corrections.
        const double wave = air_.soundSpeed * 1000 / frequency;
        const double formula =
            wave / (resonator_ == acoustics::Resonator::open ? 2 : 4) - unit.correction * figure;
        if (formula > 0 && std::isfinite(formula)) {
            length = formula;
        }
    }
    // Without a length the other figures still go out, and cut leaves the plate's length empty in
    // turn.
    if (length) {
        pipe.length = acoustics::lengthFromLanguid(*length, bore);
    }
    return pipe;
}

PipeCut PipeCalculator::cut(double figure, const PipeFigures& pipe, const PipeToneSettings& tone) const
{
    PipeCut cut;
    if (wood_) {
        if (pipe.length) {
            cut.plate.length = *pipe.length + tone.allowance;
        }
        return cut;
    }
    cut.plate = bodyPlate(figure, tone.wall, settings_.seam.value, pipe.length, tone.allowance);
    cut.foot =
        footCut(figure, settings_.seam.value,
                FootInput{tone.foot, tone.toe, tone.footPressure, tone.footWall, pipe.mouthWidth, pipe.flue});
    const std::optional<double> tin =
        settings_.tin ? std::optional<double>(settings_.tin->value) : std::nullopt;
    cut.weight = pipeWeight(cut.plate, tone.wall, cut.foot, tone.footWall, tin);
    // A part without a weight counts as 0 g, so the cost may cover the body or the foot alone.
    if (tin && (cut.weight.body || cut.weight.foot)) {
        cut.cost = metalCost(cut.weight.body.value_or(0) + cut.weight.foot.value_or(0), *tin, prices());
    }
    return cut;
}

MetalPrices PipeCalculator::prices() const
{
    const auto price = [](const std::optional<SettingValue>& value) {
        return value ? std::optional<double>(value->value) : std::nullopt;
    };
    return MetalPrices{price(settings_.tinPrice), price(settings_.leadPrice)};
}

}  // namespace scalelist
