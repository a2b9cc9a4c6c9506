#include "analysis/pipes/calculator.h"

#include "entry/tone_names.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

namespace scalelist {
namespace {

constexpr double airDensity = 1.2;             // kg/m³
constexpr double waterColumnPascal = 9.80665;  // Pa per mm of water column
constexpr double mouthCorrection = 0.73;       // Ising: times S / √S_M
constexpr double endCorrection = 0.34;         // Ising: times √S, at an open end
constexpr int a1Tone = 34;                     // a1 of an 8' stop

// Case folding of code page 437: ASCII and the umlauts.
char folded(char c)
{
    switch (static_cast<unsigned char>(c)) {
    case 0x8E:  // Ä
        return '\x84';
    case 0x99:  // Ö
        return '\x94';
    case 0x9A:  // Ü
        return '\x81';
    default:
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
}

// Stems in code page 437, folded; "ß" is 0xE1, "ö" 0x94. The spellings
// without umlauts that a keyboard without them leaves are there too.
constexpr std::array<std::string_view, 9> stoppedStems{
    "gedackt",   "gedeckt",  "bordun",       "bourdon",    "subbass",
    "subba\xE1", "quintade", "quintat\x94n", "quintatoen",
};
constexpr std::array<std::string_view, 3> halfStoppedStems{"rohrfl\x94te", "rohrfloete", "rohrflote"};

bool containsAny(std::string_view text, std::span<const std::string_view> stems)
{
    return std::any_of(stems.begin(), stems.end(),
                       [text](std::string_view stem) { return text.find(stem) != std::string_view::npos; });
}

}  // namespace

PipeBuild buildByName(std::string_view stopName)
{
    std::string name(stopName);
    std::transform(name.begin(), name.end(), name.begin(), folded);
    if (containsAny(name, stoppedStems)) {
        return PipeBuild::stopped;
    }
    if (containsAny(name, halfStoppedStems)) {
        return PipeBuild::halfStopped;
    }
    return PipeBuild::open;
}

PipeKind pipeKind(std::string_view stopName, const PipeSettings& settings)
{
    switch (settings.build) {
    case PipeBuildChoice::open:
        return PipeKind{PipeBuild::open, false};
    case PipeBuildChoice::stopped:
        return PipeKind{PipeBuild::stopped, false};
    case PipeBuildChoice::byName:
        break;
    }
    return PipeKind{buildByName(stopName), true};
}

std::string buildText(const PipeKind& kind, bool wood)
{
    std::string text = kind.build == PipeBuild::open      ? "offen"
                       : kind.build == PipeBuild::stopped ? "gedackt"
                                                          : "halbgedackt";
    return wood ? text + " Holz" : text;
}

double toneFrequency(int toneNo, double footage, double pitch)
{
    // Equal temperament: 2^(k/12) for each tone k semitones from a1.
    static const std::array<double, toneCount> fromA1 = [] {
        std::array<double, toneCount> factors{};
        for (std::size_t k = 0; k < factors.size(); ++k) {
            factors[k] = std::exp2((static_cast<double>(k) + 1 - a1Tone) / 12);
        }
        return factors;
    }();
    return pitch * fromA1[static_cast<std::size_t>(toneNo - 1)] * 8 / footage;
}

double speedOfSound(double temperature) { return 331.3 * std::sqrt(1 + temperature / 273.15); }

PipeCalculator::PipeCalculator(const PipeSettings& settings, PipeBuild build)
{
    constexpr double pi = std::numbers::pi;
    wood_ = settings.wood;
    circumference_ = wood_ ? 4 : pi;
    mouth_ = wood_ ? 1 : settings.mouth.value * pi;
    cutup_ = settings.cutup.value * mouth_;
    wall_ = settings.wall.value;
    seam_ = settings.seam.value;
    // The cross-section S, and with it S / sqrt(S_M) and sqrt(S), grow with
    // D: the corrections are Ising's formulas taken at D = 1, times D.
    const double section = wood_ ? 1 : pi / 4;
    correction_ = mouthCorrection * section / std::sqrt(mouth_ * cutup_);
    if (build == PipeBuild::open) {
        correction_ += endCorrection * std::sqrt(section);
    }
    // d = I² f² ρ H³ / (2 P) with H in m, P in Pa; here H in mm, d in mm.
    const double pressure = settings.wind.value * waterColumnPascal;
    const double intonation = settings.intonation.value;
    flue_ = intonation * intonation * airDensity / (2 * pressure) * 1e-6;
    // c / (2f) or, stopped, c / (4f), in mm.
    wave_ = speedOfSound(settings.temperature.value) * 1000 / (build == PipeBuild::open ? 2 : 4);
}

std::optional<PipeFigures> PipeCalculator::figures(double figure, double frequency) const
{
    if (!(figure > 0)) {
        return std::nullopt;
    }
    PipeFigures pipe;
    pipe.circumference = circumference_ * figure;
    if (!wood_) {
        pipe.plate = std::numbers::pi * (figure + wall_) + seam_;
    }
    pipe.mouthWidth = mouth_ * figure;
    pipe.cutup = cutup_ * figure;
    pipe.flue = flue_ * frequency * frequency * pipe.cutup * pipe.cutup * pipe.cutup;
    if (const double length = wave_ / frequency - correction_ * figure; length > 0) {
        pipe.length = length;
    }
    return pipe;
}

std::optional<PipeFigures> pipeFigures(double figure, double frequency, PipeBuild build,
                                       const PipeSettings& settings)
{
    return PipeCalculator(settings, build).figures(figure, frequency);
}

}  // namespace scalelist
