#pragma once

#include "analysis/pipes/compass_value.h"
#include "analysis/pipes/pipe_build.h"
#include "analysis/stored/selector.h"
#include "system/settings_file.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The settings of the pipe dimensions: their defaults, the keys of the same
// names in scalelist.conf and in a plan (also in sections that hold for the
// lists they name), and the options --pitch ... --chimneylength, --build,
// --material, --open, --stopped, --half-stopped and --wood. Lowest first:
// the defaults, the system's scalelist.conf, the user's, the plan, the
// options; within one file its top keys, then its sections by the rank of
// their selectors. A value outside its range is refused, naming the range.

namespace scalelist {

// A number as it is used and as it is shown ("440", "2,5", "1/4").
struct SettingValue {
    double value = 0;
    std::string text;
};

// The settings of one list.
struct PipeSettings {
    SettingValue pitch{440, "440"};                  // a1 in Hz
    SettingValue temperature{18, "18"};              // °C
    SettingValue wind{70, "70"};                     // mm water column
    CompassValue mouth = compassValue(0.25, "1/4");  // mouth width over circumference
    CompassValue cutup = compassValue(0.25, "1/4");  // cut-up over mouth width
    CompassValue intonation = compassValue(2.5, "2,5");
    CompassValue wall = compassValue(0, "0");  // mm
    SettingValue seam{0, "0"};                 // mm
    SettingValue depth{1, "1"};                // inner depth over inner width, wood
    SettingValue chimney{0.25, "1/4"};         // chimney diameter over D
    SettingValue chimneyLength{0.25, "1/4"};   // chimney length over L
    // The cut list and the metal. Without a foot length no foot, without a
    // toe hole the foot's pressure gives it, without tin no weights, and
    // without both prices no cost.
    CompassValue allowance = compassValue(0, "0");     // mm added to the plate's length
    std::optional<CompassValue> foot;                  // mm, toe to languid
    std::optional<CompassValue> toe;                   // mm, the toe hole's diameter
    CompassValue footPressure = compassValue(1, "1");  // the foot's pressure over the wind
    std::optional<CompassValue> footWall;              // mm; without it the body's wall
    std::optional<SettingValue> tin;                   // % by mass
    std::optional<SettingValue> tinPrice;              // € per kg
    std::optional<SettingValue> leadPrice;             // € per kg
    // toe and a foot pressure below 1 both holding: the message, with the
    // place of the later of them.
    std::optional<std::string> conflict;
    // Without them, the stop's name decides.
    std::optional<StopBuild> build;
    std::string buildOrigin;  // "aus docs/Stadtkirche.plan [Subbass]", "aus --stopped"
    std::optional<PipeMaterial> material;
    std::string materialOrigin;
    // Each source that set a key, lowest first: "Vorgaben",
    // "~/.config/scalelist/scalelist.conf [Gedackt]", "Optionen".
    std::vector<std::string> origins{"Vorgaben"};
};

// One key's value, read.
struct PipeSettingValue {
    std::string key;
    CompassValue number;  // one point for a key that takes no compass
    std::optional<StopBuild> build;
    std::optional<PipeMaterial> material;
};

// The pipe settings of the command line, before the files are read.
struct PipeOptions {
    struct Given {
        std::string option;  // "--stopped"
        PipeSettingValue value;
    };
    std::vector<Given> given;  // in the order given
    bool any = false;          // one of them was given
};

// The keys of scalelist.conf and of a plan: from the one table of settings.
std::vector<std::string_view> pipeSettingKeys();

// Whether name ("--pitch") is one of the pipe options; and whether it takes
// a value.
bool isPipeOption(std::string_view name);
bool pipeOptionTakesValue(std::string_view name);

// Takes one pipe option; the message of a value that cannot be used,
// naming the range.
std::optional<std::string> takePipeOption(std::string_view name, std::optional<std::string_view> value,
                                          PipeOptions& options);

// The value of a key's text, in its range; the message otherwise (without
// file or option in front).
std::optional<std::string> readPipeSetting(std::string_view key, std::string_view text,
                                           PipeSettingValue& value);

// The value of a number's text (one value, no compass), in its range.
std::optional<std::string> readSettingValue(std::string_view key, std::string_view text, SettingValue& value);

// One file's keys, read: its name as shown, its sections and their values.
struct PipeSettingsSource {
    struct Section {
        Selector selector;
        std::string text;  // as written between the brackets, trimmed
        int line = 0;
        int rank = 0;
    };
    struct Value {
        int section = -1;  // -1 for a top key
        PipeSettingValue value;
        int line = 0;
    };
    std::string label;  // "docs/Stadtkirche.plan", "~/.config/scalelist/scalelist.conf"
    std::string file;   // as the messages name it
    std::vector<Section> sections;
    std::vector<Value> values;  // in the order of the file
};

// The file read: its values checked, its sections read and no two equal;
// the message (file and line) otherwise. label is the file as shown.
std::optional<std::string> readPipeSettingsSource(const PipeSettingsFile& file, std::string label,
                                                  PipeSettingsSource& source);

// Every source of a run and the options over them.
class PipePlan {
public:
    PipePlan() = default;
    PipePlan(std::vector<PipeSettingsSource> sources, PipeOptions options);

    // The settings of one list by its title fields (UTF-8).
    PipeSettings settingsFor(const ListNames& list) const;
    // Notes which sections name the list.
    void noteNamed(const ListNames& list);

    // The sections of the source that named no list so far.
    std::vector<const PipeSettingsSource::Section*> unmatched(std::size_t source) const;
    const std::vector<PipeSettingsSource>& sources() const { return sources_; }

private:
    std::vector<PipeSettingsSource> sources_;
    std::vector<std::vector<bool>> matched_;  // per source, per section
    PipeOptions options_;
};

// The options and their defaults for --help, one line each.
std::string pipeOptionsHelp();

}  // namespace scalelist
