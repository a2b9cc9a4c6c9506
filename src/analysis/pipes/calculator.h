#pragma once

#include "analysis/pipes/acoustics.h"
#include "analysis/pipes/cut_list.h"
#include "analysis/pipes/pipe_build.h"
#include "analysis/pipes/pipe_settings.h"

#include <optional>

// The workshop's dimensions of every pipe of a list: from the list's figure
// (the inner diameter D in mm, or for wood the inner width b on the mouth's
// side) and the list's settings, after Ising (1971): the frequency in equal
// temperament from a1, the circumference and the plate, the mouth, the
// cut-up, the flue from the intonation number and the body length from the
// languid (acoustics.h). A starting point for the voicer, not a finished
// pipe.

namespace scalelist {

// The sounding frequency in Hz of tone 1..60 of a stop of the footage:
// equal temperament from a1, the stop's C at 8/footage times the 8' C.
double toneFrequency(int toneNo, double footage, double pitch);

// The settings along the compass at one tone.
struct PipeToneSettings {
    double mouth = 0;
    double cutup = 0;
    double intonation = 0;
    double wall = 0;
    double footPressure = 1;
    double allowance = 0;
    std::optional<double> foot;
    std::optional<double> toe;
    double footWall = 0;
};

// The figures of one pipe, in mm.
struct PipeFigures {
    double circumference = 0;
    std::optional<double> plate;  // none for wood
    double mouthWidth = 0;
    double cutup = 0;
    double flue = 0;
    std::optional<double> length;  // from the languid; none where L comes out 0 or less
    bool flueTooWide = false;      // over a third of the cut-up: no pipe can have it
};

// What the pipe shop cuts and the metal of one pipe. Wood: the plate's
// length only (the body with its allowance), no foot and no weight.
struct PipeCut {
    Plate plate;
    FootCut foot;
    PipeWeight weight;
    std::optional<double> cost;  // of body and foot
};

// The formulas with a list's settings and build put together once.
class PipeCalculator {
public:
    PipeCalculator(const PipeSettings& settings, StopBuild build, PipeMaterial material);

    PipeToneSettings toneSettings(int toneNo) const;
    // Nothing for a figure of 0 or less.
    std::optional<PipeFigures> figures(double figure, double frequency, const PipeToneSettings& tone) const;
    PipeCut cut(double figure, const PipeFigures& pipe, const PipeToneSettings& tone) const;
    bool wood() const { return wood_; }
    MetalPrices prices() const;

private:
    // The bore of a figure of 1 mm: every length of it grows with the
    // figure, the cross-section with its square.
    struct UnitBore {
        acoustics::Bore bore;
        double correction = 0;  // the mouth correction, and the end correction of an open pipe
    };
    UnitBore unitBore(const PipeToneSettings& tone) const;
    PipeToneSettings settingsAt(int toneNo) const;

    const PipeSettings& settings_;
    acoustics::Resonator resonator_ = acoustics::Resonator::open;
    acoustics::Chimney chimney_;
    acoustics::Air air_;
    bool wood_ = false;
    double depth_ = 1;
    // Without values along the compass the settings and the unit bore are
    // the same for every tone of the list.
    bool alongCompass_ = false;
    PipeToneSettings tone_;
    UnitBore unit_;
};

}  // namespace scalelist
