/*
 * Reckons what is cut for a metal pipe, what it weighs and costs, and words the result in German.
 * For one pipe, bodyPlate and footCut give the sheets, pipeWeight their grams and metalCost the
 * price. addPipe gathers the pipes of a stop in a StopMetal, and addStop gathers the finished
 * stops in a MetalSummary, so a stop must be complete before it is added. Whatever cannot be
 * reckoned stays an empty optional instead of 0, and counters beside the sums let the text lines
 * say why something is missing.
 */
#include "analysis/pipes/cut_list.h"

#include "analysis/text/decimal.h"
#include "analysis/text/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace scalelist {
namespace {

constexpr double tinDensity = 7.29;    // g/cm³
constexpr double leadDensity = 11.34;  // g/cm³

// The analysis' text output is at most 79 columns wide.
constexpr std::size_t lastColumn = 79;

bool positive(double value) { return std::isfinite(value) && value > 0; }

std::string kilograms(double grams) { return decimalComma(grams / 1000, 1) + " kg"; }

std::string euros(double cost) { return decimalComma(cost, 2) + " €"; }

// "bei 12 Pfeifen" where only some pipes of the stop are meant.
std::string where(std::size_t count, std::size_t pipes)
{
    if (count == pipes) {
        return {};
    }
    return " bei " + std::to_string(count) + (count == 1 ? " Pfeife" : " Pfeifen");
}

// The parts joined by their separators, broken before a part that would
// pass the last column; the separator's mark stays at the end of the line,
// its blank goes, and the next line starts indented.
struct Part {
    std::string_view separator;  // before the part: ", ", "; ", " "
    std::string text;
};

// The separator without its blanks, so that a broken line does not end in a space: ", " becomes
// ",".
std::string_view markOf(std::string_view separator)
{
    while (separator.ends_with(' ')) {
        separator.remove_suffix(1);
    }
    return separator;
}

// Widths are counted in columns, not bytes, because "ß" and "€" take several bytes but one column.
// A part is never split: one that is too long for a line stands there whole and passes the limit.
std::vector<std::string> wrapped(const std::vector<Part>& parts, std::size_t indent)
{
    std::vector<std::string> lines(1);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const Part& part = parts[k];
        std::string& line = lines.back();
        // Room for the next separator's mark, should the next part not fit.
        const std::size_t mark = k + 1 < parts.size() ? utf8Columns(markOf(parts[k + 1].separator)) : 0;
        if (line.empty() ||
            utf8Columns(line) + utf8Columns(part.separator) + utf8Columns(part.text) + mark <= lastColumn) {
            line += std::string(part.separator) + part.text;
            continue;
        }
        // The mark goes on before push_back, which may move the strings and leave the reference
        // line dangling.
        line += markOf(part.separator);
        lines.push_back(std::string(indent, ' ') + part.text);
    }
    return lines;
}

}  // namespace

// A negative number of places asks for the shortest form. Up to two places go through putDecimal,
// more through to_chars.
std::string decimalComma(double value, int places)
{
    if (places < 0) {
        return shortestDecimal(value);
    }
    // Rounded as the pipe table and the CSV round theirs.
    char figure[decimalRoom];
    if (places == 0) {
        return std::string(figure, putDecimal<0>(figure, value));
    }
    if (places == 1) {
        return std::string(figure, putDecimal<1>(figure, value));
    }
    if (places == 2) {
        return std::string(figure, putDecimal<2>(figure, value));
    }
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, places);
    if (result.ec != std::errc()) {
        // Shown when the digits do not fit the buffer, as with a huge value and many places.
        return "###";
    }
    std::string shown(text, result.ptr);
    // A value that rounds to 0 is 0, not "-0,0".
    if (shown.starts_with('-') && shown.find_first_not_of("-0.") == std::string::npos) {
        shown.erase(0, 1);
    }
    // Only after the test for a negative zero, which looks for the point and not the comma.
    std::replace(shown.begin(), shown.end(), '.', ',');
    return shown;
}

Plate bodyPlate(double diameter, double wall, double seam, std::optional<double> bodyLength, double allowance)
{
    Plate plate;
    // The sheet is bent around the middle of the wall, hence D + wall: 50 mm with a wall of 0,5
    // gives 158,65 mm before the seam. PipeCalculator::figures reckons its plate by the same
    // formula, so the two must change together.
    plate.width = std::numbers::pi * (diameter + wall) + seam;
    if (bodyLength) {
        plate.length = *bodyLength + allowance;
    }
    return plate;
}

// Unrolls the foot, a truncated cone, into a sector of a ring. With D = 50, toe 10, length 200 and
// wall 0 the slant is 201,0, the radii are 251,2 and 50,2 and the angle is 35,8°. The toe must be
// narrower than the body: at equal diameters the narrowing is 0 and the radii have no finite
// value.
std::optional<FootBlank> footBlank(double diameter, double toe, double footLength, double footWall,
                                   double seam)
{
    if (!positive(diameter) || !positive(toe) || !positive(footLength) || !std::isfinite(footWall) ||
        footWall < 0 || !std::isfinite(seam) || toe >= diameter) {
        return std::nullopt;
    }
    // Both circles at the middle of the wall: D + s_f and d_t + s_f. Their
    // difference is D − d_t, so the wall leaves the slant alone.
    const double narrowing = diameter - toe;
    const double middle = diameter + footWall;
    FootBlank blank;
    // The foot's length is measured along the axis, and each side moves in by half the narrowing.
    blank.slant = std::hypot(footLength, narrowing / 2);
    // By similar triangles the whole cone up to its tip has the slant R, which is to the middle
    // diameter as the slant is to the narrowing.
    blank.outerRadius = blank.slant * middle / narrowing;
    blank.innerRadius = blank.outerRadius - blank.slant;
    // The outer arc must equal the circumference at the body: 2πR · θ / 360 = π · middle.
    blank.angle = 180 * middle / blank.outerRadius;
    // The sector between r and R over θ: θ/2 · (R² − r²), which is the
    // cone's side, π·m·((D + s_f) + (d_t + s_f))/2.
    const double radians = blank.angle * std::numbers::pi / 180;
    blank.area = radians / 2 * (blank.outerRadius + blank.innerRadius) * blank.slant;
    blank.areaWithSeam = blank.area + seam * blank.slant;
    return blank;
}

double footWind(double wind, double footPressure) { return wind * footPressure; }

// The wind's share p stands in the foot and drives the flue, and the rest, 1 − p, drives the toe;
// speed goes with the root of pressure. At p = 0,8 the root is 2, so the toe hole has twice the
// flue's area. Needs p below 1, which footCut checks first.
double toeArea(double mouthWidth, double flueAtFoot, double footPressure)
{
    return mouthWidth * flueAtFoot * std::sqrt(footPressure / (1 - footPressure));
}

double diameterOfArea(double area) { return std::sqrt(4 * area / std::numbers::pi); }

FootCut footCut(double diameter, double seam, const FootInput& foot)
{
    FootCut cut;
    // No foot was asked for: everything stays at its default, and the state is not open, so
    // addPipe does not count the pipe among the open toes.
    if (!foot.length) {
        return cut;
    }
    // A given toe hole goes before the one reckoned from the foot's pressure.
    if (foot.toe) {
        cut.toe = *foot.toe;
    } else if (foot.footPressure > 0 && foot.footPressure < 1) {
        cut.toe = diameterOfArea(toeArea(foot.mouthWidth, foot.flueAtFoot, foot.footPressure));
    } else {
        // At the full chest pressure no drop is left at the toe, so its size cannot be derived.
        cut.state = FootState::open;
        return cut;
    }
    cut.blank = footBlank(diameter, *cut.toe, *foot.length, foot.wall, seam);
    // The toe stays in the result even where no cone can be made with it.
    cut.state = cut.blank ? FootState::made : FootState::impossible;
    return cut;
}

double alloyDensity(double tinPercent)
{
    const double tin = tinPercent / 100;
    // The percentage is by weight, so the volumes per gram are added, not the densities: half tin
    // and half lead gives 8,87 g/cm³, not the mean of 9,32.
    return 1 / (tin / tinDensity + (1 - tin) / leadDensity);
}

std::string alloyName(double tinPercent)
{
    // The names belong to these exact percentages; 74,9 already falls through to the general name.
    if (tinPercent == 100) {
        return "Zinn";
    }
    if (tinPercent == 75) {
        return "Probezinn";
    }
    if (tinPercent == 50) {
        return "Naturguss";
    }
    return "Orgelmetall (" + shortestDecimal(tinPercent) + " % Zinn)";
}

std::string alloyText(double tinPercent)
{
    const std::string name = alloyName(tinPercent);
    if (tinPercent == 100) {
        return name + " (100 %)";
    }
    if (tinPercent == 75 || tinPercent == 50) {
        return name + " (" + shortestDecimal(tinPercent) + " % Zinn)";
    }
    // The general name carries its percentage already.
    return name;
}

double sheetGrams(double area, double thickness, double density)
{
    // 100000 mm² of 0,5 mm sheet at 8,87 g/cm³ weigh 443,5 g.
    return area * thickness * density / 1000;  // mm³ to cm³
}

std::optional<double> metalCost(double grams, double tinPercent, const MetalPrices& prices)
{
    // Both prices are needed even where one metal's share is 0.
    if (!prices.tin || !prices.lead) {
        return std::nullopt;
    }
    const double tin = tinPercent / 100;
    // Prices are per kg: 1200 g at 50 % tin, with tin at 30 and lead at 4, cost 20,40.
    return grams / 1000 * (tin * *prices.tin + (1 - tin) * *prices.lead);
}

PipeWeight pipeWeight(const Plate& plate, double wall, const FootCut& foot, double footWall,
                      std::optional<double> tinPercent)
{
    PipeWeight weight;
    if (!tinPercent) {
        return weight;
    }
    const double density = alloyDensity(*tinPercent);
    // Body and foot are weighed independently, so a missing length or a wall of 0 in one does not
    // take away the other.
    if (plate.length && wall > 0) {
        weight.body = sheetGrams(plate.width * *plate.length, wall, density);
    }
    if (foot.blank && footWall > 0) {
        weight.foot = sheetGrams(foot.blank->areaWithSeam, footWall, density);
    }
    return weight;
}

// The tests on the walls mirror those in pipeWeight, so that stopMetalLines can name the reason
// for a missing weight. Change them together.
void addPipe(StopMetal& stop, const PipeWeight& weight, const FootCut& foot, double wall, double footWall)
{
    ++stop.pipes;
    if (foot.state == FootState::open) {
        ++stop.openToes;
    }
    if (!(wall > 0)) {
        ++stop.bodyWallZero;
    }
    if (foot.blank && !(footWall > 0)) {
        ++stop.footWallZero;
    }
    // A pipe weighed only in part counts as weighed.
    if (weight.body || weight.foot) {
        ++stop.weighed;
    }
    stop.grams += weight.body.value_or(0) + weight.foot.value_or(0);
}

std::optional<double> stopCost(const StopMetal& stop)
{
    if (!stop.tinPercent || stop.weighed == 0) {
        return std::nullopt;
    }
    return metalCost(stop.grams, *stop.tinPercent, stop.prices);
}

std::vector<std::string> stopMetalLines(const StopMetal& stop)
{
    std::vector<std::string> lines;
    const std::optional<double> cost = stopCost(stop);
    if (stop.tinPercent && stop.weighed > 0) {
        std::vector<Part> parts{{"", "Metall: " + kilograms(stop.grams) + " " + alloyText(*stop.tinPercent)}};
        if (cost) {
            parts.push_back({", ", "Kosten " + euros(*cost)});
        }
        lines = wrapped(parts, 8);
    }
    if (!stop.footGiven) {
        lines.emplace_back("Fuß nicht gerechnet: kein --foot");
    } else if (stop.openToes > 0) {
        lines.push_back("Fuß nicht gerechnet" + where(stop.openToes, stop.pipes) +
                        ": Fußloch offen, kein --toe");
    }
    // Without an alloy neither weight nor cost exists, so the reasons that follow would say
    // nothing more.
    if (!stop.tinPercent) {
        lines.emplace_back("Gewicht nicht gerechnet: kein --tin");
        return lines;
    }
    // One line for the whole stop if nothing was weighed. Where the feet still have a weight, the
    // next line names the bodies alone.
    if (stop.bodyWallZero == stop.pipes && stop.weighed == 0) {
        lines.emplace_back("Gewicht nicht gerechnet: Wandstärke 0");
        return lines;
    }
    if (stop.bodyWallZero > 0) {
        lines.push_back("Gewicht der Körper nicht gerechnet" + where(stop.bodyWallZero, stop.pipes) +
                        ": Wandstärke 0");
    }
    if (stop.footWallZero > 0) {
        lines.push_back("Gewicht der Füße nicht gerechnet" + where(stop.footWallZero, stop.pipes) +
                        ": Wandstärke des Fußes 0");
    }
    if (stop.weighed > 0 && !cost) {
        // Tin content and weighed pipes are certain here, so the cost can only be missing for want
        // of a price, and the last branch means lead alone.
        const bool tin = stop.prices.tin.has_value();
        const bool lead = stop.prices.lead.has_value();
        lines.emplace_back(std::string("Kosten nicht gerechnet: ") +
                           (!tin && !lead ? "kein --tinprice und kein --leadprice"
                            : !tin        ? "kein --tinprice"
                                          : "kein --leadprice"));
    }
    return lines;
}

void addStop(MetalSummary& summary, const StopMetal& stop)
{
    if (!stop.tinPercent || stop.weighed == 0) {
        return;
    }
    const double tin = *stop.tinPercent;
    // The alloys stand in falling order of tin, each once. The search stops at the same alloy or
    // at the place for a new one: with 75 and 50 in the list, 60 goes in before 50.
    auto at = std::find_if(summary.alloys.begin(), summary.alloys.end(),
                           [tin](const MetalSummary::Alloy& alloy) { return alloy.tinPercent <= tin; });
    if (at == summary.alloys.end() || at->tinPercent != tin) {
        // insert may move the elements, so at is taken anew from its result.
        at = summary.alloys.insert(at, MetalSummary::Alloy{tin, 0});
    }
    at->grams += stop.grams;
    if (const std::optional<double> cost = stopCost(stop)) {
        summary.cost += *cost;
        ++summary.costed;
    } else {
        // The grams of such a stop are in the sum but its cost is not, which summaryLines notes
        // behind the amount.
        ++summary.weighedOnly;
    }
}

std::vector<std::string> summaryLines(const MetalSummary& summary)
{
    if (summary.alloys.empty()) {
        return {};
    }
    std::vector<Part> parts{{"", "Summe:"}};
    for (std::size_t k = 0; k < summary.alloys.size(); ++k) {
        parts.push_back({k == 0 ? " " : ", ",
                         alloyName(summary.alloys[k].tinPercent) + " " + kilograms(summary.alloys[k].grams)});
    }
    if (summary.costed > 0) {
        std::string cost = "Kosten " + euros(summary.cost);
        if (summary.weighedOnly > 0) {
            cost += " (" + std::to_string(summary.weighedOnly) + " Register ohne Kosten)";
        }
        parts.push_back({"; ", std::move(cost)});
    }
    // The indent of 7 puts further lines under the first alloy, behind "Summe: ".
    return wrapped(parts, 7);
}

}  // namespace scalelist
