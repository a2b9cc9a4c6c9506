#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the pipe shop cuts from the cast sheet and what the metal weighs and
// costs: the body plate, the foot's blank (a sector of a ring that rolls
// into the cone), the toe hole, the alloy's density and name, the weights
// and the cost, the lines of a stop and of a run. Plain figures in mm, g
// and €; the settings and the tables around them come from their callers.

namespace scalelist {

// --- The body plate ----------------------------------------------------------

struct Plate {
    double width = 0;              // π·(D + s) + z
    std::optional<double> length;  // the body from the languid plus the allowance
};

// bodyLength is the body's length from the languid; none where it came out
// 0 or less, and then the plate has no length either.
Plate bodyPlate(double diameter, double wall, double seam, std::optional<double> bodyLength,
                double allowance);

// --- The foot ----------------------------------------------------------------

// The cone from the toe hole d_t to the body D, both at the middle of the
// foot's wall (d_t + s_f, D + s_f), unrolled: a sector of the ring between
// r and R over the angle θ.
struct FootBlank {
    double slant = 0;         // m = √(h² + ((D − d_t)/2)²), mm
    double outerRadius = 0;   // R = m·(D + s_f)/(D − d_t), mm
    double innerRadius = 0;   // r = R − m, mm
    double angle = 0;         // θ = 180°·(D + s_f)/R, degrees
    double area = 0;          // the sector, mm²
    double areaWithSeam = 0;  // with the seam allowance along the slant, mm²
};

// Nothing where the foot cannot be made: a toe hole not smaller than the
// body, or a figure that is not positive and finite.
std::optional<FootBlank> footBlank(double diameter, double toe, double footLength, double footWall,
                                   double seam);

// The wind in the foot, in the wind's unit, for the flue at the foot's
// pressure (the flue sees the foot's pressure, not the chest's).
double footWind(double wind, double footPressure);

// The toe hole's area in mm² from the flow through toe and flue with equal
// discharge coefficients, A = W·d·√(p_f/(p − p_f)), for the foot pressure
// p_f/p above 0 and below 1; W the mouth's width, d the flue at the foot's
// pressure, both in mm.
double toeArea(double mouthWidth, double flueAtFoot, double footPressure);

// The diameter of a round hole of the area.
double diameterOfArea(double area);

enum class FootState {
    notGiven,    // no foot length
    open,        // foot pressure 1 and no toe: the toe hole is "offen"
    impossible,  // the toe hole not smaller than the body
    made,
};

struct FootInput {
    std::optional<double> length;  // h, mm
    std::optional<double> toe;     // d_t, mm; wins over the foot pressure
    double footPressure = 1;       // p_f/p, above 0 to 1
    double wall = 0;               // s_f, mm
    double mouthWidth = 0;         // W, mm
    double flueAtFoot = 0;         // the flue at the foot's pressure, mm
};

struct FootCut {
    FootState state = FootState::notGiven;
    std::optional<double> toe;  // the toe hole's diameter; none while "offen"
    std::optional<FootBlank> blank;
};

FootCut footCut(double diameter, double seam, const FootInput& foot);

// --- The metal ---------------------------------------------------------------

// The density in g/cm³ of tin and lead with the tin content in percent by
// mass: 1 / (w/7,29 + (1 − w)/11,34).
double alloyDensity(double tinPercent);

// "Zinn" (100 %), "Probezinn" (75 %), "Naturguss" (50 %), otherwise
// "Orgelmetall (N % Zinn)".
std::string alloyName(double tinPercent);

// The name with the tin content, once: "Zinn (100 %)", "Probezinn (75 %
// Zinn)", "Orgelmetall (30 % Zinn)".
std::string alloyText(double tinPercent);

// The mass in g of a sheet of the area (mm²) and thickness (mm).
double sheetGrams(double area, double thickness, double density);

struct MetalPrices {
    std::optional<double> tin;   // € per kg
    std::optional<double> lead;  // € per kg
};

// The metal's price in € of the mass in g; nothing unless both prices are
// given.
std::optional<double> metalCost(double grams, double tinPercent, const MetalPrices& prices);

// The weights of one pipe in g: none without tin, for a wall of 0 or where
// there is no plate length or no blank.
struct PipeWeight {
    std::optional<double> body;
    std::optional<double> foot;
};

PipeWeight pipeWeight(const Plate& plate, double wall, const FootCut& foot, double footWall,
                      std::optional<double> tinPercent);

// --- A stop and a run --------------------------------------------------------

// A stop's metal, pipe by pipe.
struct StopMetal {
    std::optional<double> tinPercent;
    MetalPrices prices;
    bool footGiven = false;  // a foot length for the stop
    std::size_t pipes = 0;
    std::size_t openToes = 0;      // feet not reckoned: "offen"
    std::size_t bodyWallZero = 0;  // bodies not weighed: a wall of 0
    std::size_t footWallZero = 0;  // feet made but not weighed: a wall of 0
    std::size_t weighed = 0;       // pipes with a body or foot weight
    double grams = 0;
};

void addPipe(StopMetal& stop, const PipeWeight& weight, const FootCut& foot, double wall, double footWall);

// The stop's cost in €; nothing unless both prices and some weight.
std::optional<double> stopCost(const StopMetal& stop);

// "Metall: 104,2 kg Probezinn (75 % Zinn), Kosten 3125,40 €" where anything
// was weighed, then a line for each thing not reckoned ("Fuß nicht
// gerechnet: kein --foot"). Every line at most 79 columns.
std::vector<std::string> stopMetalLines(const StopMetal& stop);

// The metal of a run, summed by tin content.
struct MetalSummary {
    struct Alloy {
        double tinPercent = 0;
        double grams = 0;
    };
    std::vector<Alloy> alloys;  // tin content descending
    double cost = 0;
    std::size_t costed = 0;       // stops with a cost
    std::size_t weighedOnly = 0;  // stops weighed without a cost
};

void addStop(MetalSummary& summary, const StopMetal& stop);

// "Summe: Probezinn 312,5 kg, Naturguss 120,0 kg, Orgelmetall (30 % Zinn)
// 48,2 kg; Kosten 9876,50 €", the alloys by tin content descending, broken
// before column 80 into lines indented under the first alloy; nothing where
// no stop was weighed.
std::vector<std::string> summaryLines(const MetalSummary& summary);

// --- For the settings and the forms ------------------------------------------

struct CutTableColumn {
    std::string_view head;     // first head row
    std::string_view subhead;  // second head row
    std::string_view unit;     // the units row
    std::size_t width;         // in columns, without the rules
    int places;                // decimals of the figures
};

// Ton, Platte Breite, Platte Länge, Fuß, Fußloch, R, r, Winkel, Gewicht g:
// with the frame's two edges and eight rules 79 columns.
inline constexpr std::array<CutTableColumn, 9> cutTableColumns{{
    {"Ton", "", "", 5, 0},
    {"Platte", "Breite", "mm", 8, 1},
    {"Platte", "Länge", "mm", 8, 1},
    {"Fuß", "", "mm", 7, 1},
    {"Fußloch", "", "mm", 9, 1},
    {"R", "", "mm", 8, 1},
    {"r", "", "mm", 7, 1},
    {"Winkel", "", "°", 8, 2},
    {"Gewicht", "", "g", 9, 0},
}};

struct CutCsvColumn {
    std::string_view heading;
    int places;  // decimals; -1 for the shortest that reads back
};

// Appended to each row of the pipes' CSV, in this order.
inline constexpr std::array<CutCsvColumn, 10> cutCsvColumns{{
    {"Plattenlänge (mm)", 1},
    {"Fußlänge (mm)", 1},
    {"Fußloch (mm)", 1},
    {"Fußplatte R (mm)", 1},
    {"Fußplatte r (mm)", 1},
    {"Fußplatte Winkel (°)", 2},
    {"Zinn (%)", -1},
    {"Gewicht Körper (g)", 1},
    {"Gewicht Fuß (g)", 1},
    {"Kosten (€)", 2},
}};

// The Zuschnitt table's note on the feet that cannot be made, before the
// tones.
inline constexpr std::string_view footImpossibleNote = "! Fußloch nicht kleiner als der Körper: ";

// A figure with a decimal comma and the places, no thousands separators.
std::string decimalComma(double value, int places);

}  // namespace scalelist
