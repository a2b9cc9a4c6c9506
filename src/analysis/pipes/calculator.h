#pragma once

#include "analysis/pipes/pipe_settings.h"

#include <optional>
#include <string>
#include <string_view>

// The workshop's dimensions of every pipe of a list: from the list's figure
// (the inner diameter D in mm, or with --wood the inner width of a square
// pipe) and the settings, after Ising (1971): the frequency in equal
// temperament from a1, the circumference and the plate, the mouth, the
// cut-up, the flue from the intonation number and the body length with the
// mouth and end corrections. A starting point for the voicer, not a
// finished pipe.

namespace scalelist {

enum class PipeBuild {
    open,
    stopped,
    halfStopped,  // a chimney flute, reckoned as stopped
};

// The build that the stop's name (code page 437) tells: Gedackt, Gedeckt,
// Bordun, Bourdon, Subbass, Quintade and Quintatön stopped, Rohrflöte half
// stopped, in any case and inside compounds; open otherwise.
PipeBuild buildByName(std::string_view stopName);

struct PipeKind {
    PipeBuild build = PipeBuild::open;
    bool byName = true;  // from the name, not from --open or --stopped
};

PipeKind pipeKind(std::string_view stopName, const PipeSettings& settings);

// "offen", "gedackt", "halbgedackt", with " Holz" for --wood.
std::string buildText(const PipeKind& kind, bool wood);

// The sounding frequency in Hz of tone 1..60 of a stop of the footage:
// equal temperament from a1, the stop's C at 8/footage times the 8' C.
double toneFrequency(int toneNo, double footage, double pitch);

// The speed of sound in m/s at the temperature in °C.
double speedOfSound(double temperature);

// The figures of one pipe, in mm.
struct PipeFigures {
    double circumference = 0;
    std::optional<double> plate;  // none for wood
    double mouthWidth = 0;
    double cutup = 0;
    double flue = 0;
    std::optional<double> length;  // none where it comes out 0 or less
};

// The formulas with the settings and the build put together once, so that
// each pipe takes a few products.
class PipeCalculator {
public:
    PipeCalculator(const PipeSettings& settings, PipeBuild build);

    // Nothing for a figure of 0 or less.
    std::optional<PipeFigures> figures(double figure, double frequency) const;

private:
    bool wood_ = false;
    double circumference_ = 0;  // each per mm of the figure
    double mouth_ = 0;
    double cutup_ = 0;
    double correction_ = 0;  // Ising's mouth and end corrections
    double wall_ = 0;
    double seam_ = 0;
    double flue_ = 0;  // the flue over f² H³
    double wave_ = 0;  // c/2 or c/4, in mm/s
};

// One pipe's figures; nothing for a figure of 0 or less.
std::optional<PipeFigures> pipeFigures(double figure, double frequency, PipeBuild build,
                                       const PipeSettings& settings);

}  // namespace scalelist
