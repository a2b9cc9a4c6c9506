#pragma once

#include "analysis/pipes/pipe_settings.h"
#include "analysis/run/options.h"
#include "system/settings_file.h"

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scalelist {

// The whole program scalelist-analyse: the arguments without the program's
// name; the tables or the CSV to out, problems to err. Returns the exit
// status: 0 when every list of every file was read, 1 when a file or a list
// was not, 2 for a wrong argument.
int runAnalyse(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* err);

// The pipe keys and sections of the configuration files, given the keys
// to accept; throws SettingsError.
using PipeConfiguration =
    std::function<std::vector<PipeSettingsFile>(std::span<const std::string_view> keys)>;

// What the program takes from the machine it runs on.
struct AnalyseSetup {
    // The pipe settings of --pipes: this machine's and user's files.
    PipeConfiguration pipeConfiguration;
    // The plan of --plan, a line at a time (system_settings.h).
    SettingsFileReader readPlan;
    // Shown as "~" in the files' names.
    std::filesystem::path home;
};

// The pipe settings of a run: the configuration files, the plan of
// --plan and the options; the message (file and line) of one that cannot
// be used.
std::optional<std::string> resolvePipePlan(const Options& options, const AnalyseSetup& setup, PipePlan& plan);

// The same, with the machine's part given.
int runAnalyse(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* err,
               const AnalyseSetup& setup);

}  // namespace scalelist
