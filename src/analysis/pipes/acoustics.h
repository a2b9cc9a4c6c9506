#pragma once

#include <optional>

// The physics of a flue pipe, after Ising (1971): the air at a temperature,
// the flue (Kernspalte) from the intonation number, and the body length at
// which a pipe of a given bore sounds a frequency. All lengths in mm.

namespace scalelist::acoustics {

// Dry air at standard pressure.
struct Air {
    double density = 0;     // kg/m³
    double soundSpeed = 0;  // m/s
};

// ρ = 101325 / (287,05 · (T + 273,15)) kg/m³ at T in °C.
double airDensity(double temperature);
// c = 331,3 · √(1 + T / 273,15) m/s at T in °C.
double speedOfSound(double temperature);
Air airAt(double temperature);

// The flue d = I² f² ρ H³ / (2 P), with the wind P in mm water column, the
// cut-up H in mm; d in mm.
double flue(double frequency, double cutup, double wind, double intonation, const Air& air);

// The inside of a pipe at its mouth.
struct Bore {
    double figure = 0;      // the diameter D, or the inner width b of a wooden pipe
    double section = 0;     // S, mm²
    double mouthWidth = 0;  // W
    double cutup = 0;       // H
};

// A round pipe of diameter D: S = π D² / 4, W = mouth · π D, H = cutup · W.
Bore roundBore(double diameter, double mouth, double cutup);
// A rectangular wooden pipe of inner width b on the mouth's side and inner
// depth depth · b: S = b · t, W = b, H = cutup · b.
Bore rectangularBore(double width, double depth, double cutup);

// δ_M = 0,73 · S / √(W · H), at the upper lip.
double mouthCorrection(const Bore& bore);
// 0,34 · √S at an open end of cross-section S.
double endCorrection(double section);

enum class Resonator {
    open,
    stopped,
    halfStopped,  // stopped with a chimney (Röhrchen)
};

// The chimney of a half-stopped pipe: its inner diameter as a part of the
// figure, its length as a part of the formula's L.
struct Chimney {
    double diameter = 0.25;
    double length = 0.25;
};

// The formula's L, from the upper lip to the open end or the stopper:
// open c/2f − δ_M − 0,34 √S, stopped c/4f − δ_M, half-stopped the
// fundamental resonance of body and chimney (halfStoppedLength). Nothing
// where it comes out 0 or less, or for a bore or frequency that is none.
std::optional<double> formulaLength(Resonator resonator, double frequency, const Bore& bore, const Air& air,
                                    const Chimney& chimney = {});

// The smallest L at which S·tan(k(qL + 0,34 √S_c)) + S_c·tan(k(L + δ_M)) = 0,
// k = 2πf/c, S_c the chimney's cross-section, q its part of L.
std::optional<double> halfStoppedLength(double frequency, const Bore& bore, const Air& air,
                                        const Chimney& chimney);

// The body from the languid (the plate's length): L + H.
double lengthFromLanguid(double formulaLength, const Bore& bore);

}  // namespace scalelist::acoustics
