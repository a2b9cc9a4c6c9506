#pragma once

#include "system/settings_file.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The settings of the pipe dimensions (pipes.h): their defaults, the
// scalelist.conf keys of the same names and the options --pitch ... --seam,
// --stopped, --open and --wood. An option overrides the files; a value
// outside its range is refused, naming the range.

namespace scalelist {

// A number as it is used and as it is shown ("440", "2,5", "1/4").
struct SettingValue {
    double value = 0;
    std::string text;
};

enum class PipeBuildChoice {
    byName,   // from the stop's name
    open,     // --open
    stopped,  // --stopped
};

struct PipeSettings {
    SettingValue pitch{440, "440"};       // a1 in Hz
    SettingValue temperature{18, "18"};   // °C
    SettingValue wind{70, "70"};          // mm water column
    SettingValue mouth{0.25, "1/4"};      // mouth width over circumference
    SettingValue cutup{0.25, "1/4"};      // cut-up over mouth width
    SettingValue intonation{2.5, "2,5"};  // Ising's intonation number
    SettingValue wall{0, "0"};            // mm
    SettingValue seam{0, "0"};            // mm
    PipeBuildChoice build = PipeBuildChoice::byName;
    bool wood = false;  // square wooden pipes, the figure their inner width
};

// The pipe settings of the command line, before the files are read.
struct PipeOptions {
    struct Given {
        std::string key;
        SettingValue value;
    };
    std::vector<Given> numbers;  // in the order given
    PipeBuildChoice build = PipeBuildChoice::byName;
    bool wood = false;
    bool any = false;  // one of them was given
};

// Whether name ("--pitch") is one of the pipe options; and whether it takes
// a value.
bool isPipeOption(std::string_view name);
bool pipeOptionTakesValue(std::string_view name);

// Takes one pipe option; the message of a value that cannot be used,
// naming the range.
std::optional<std::string> takePipeOption(std::string_view name, std::optional<std::string_view> value,
                                          PipeOptions& options);

// The defaults, the files' lines over them in their order, the options over
// those. The message (file and line, the range) of a line that cannot be
// used, with nothing set.
std::optional<std::string> resolvePipeSettings(std::span<const SettingsEntry> fileEntries,
                                               const PipeOptions& options, PipeSettings& settings);

// The value of a setting's text, in its range; the message otherwise.
std::optional<std::string> readSettingValue(std::string_view key, std::string_view text, SettingValue& value);

// The options and their defaults for --help, one line each.
std::string pipeOptionsHelp();

}  // namespace scalelist
