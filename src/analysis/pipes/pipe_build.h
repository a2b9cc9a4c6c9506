#pragma once

#include <optional>
#include <string>
#include <string_view>

// How a stop's pipes are built: by the key values "build" and "material",
// or, without them, by the stop's name (UTF-8).

namespace scalelist {

enum class StopBuild {
    open,
    stopped,
    halfStopped,  // stopped with a chimney
    reed,         // no flue-pipe figures
    conical,      // no figures: only cylindrical pipes are reckoned
};

enum class PipeMaterial {
    metal,
    wood,
};

// The build the name tells, case-insensitively and inside compounds, the
// first class that matches winning: reeds, conical, half-stopped (a name
// beginning with "Rohr"), stopped, else open.
StopBuild buildByStopName(std::string_view stopName);
// Wood for a name that holds "Holz", metal otherwise.
PipeMaterial materialByStopName(std::string_view stopName);

// Whether the flue-pipe formulas give the stop's figures.
bool hasPipeFigures(StopBuild build);

// "offen", "gedackt", "halbgedackt", "Zungenstimme", "konisch", with
// ", Holz" for wood.
std::string bauartText(StopBuild build, PipeMaterial material);

// The note under a table of a stop without figures; nothing for the others.
std::optional<std::string_view> buildNote(StopBuild build);

// The values of the keys "build" (offen, gedackt, halbgedackt, zunge,
// konisch) and "material" (metall, holz); the message for any other text.
std::optional<std::string> readStopBuild(std::string_view text, StopBuild& build);
std::optional<std::string> readPipeMaterial(std::string_view text, PipeMaterial& material);

// The name folded for comparing: ASCII and Latin-1 capitals (Ä, Ö, Ü, ...)
// and the capital ẞ in small letters, every other byte as it stands.
std::string foldedStopName(std::string_view stopName);

}  // namespace scalelist
