#pragma once

#include "analysis/pipes/pipe_settings.h"
#include "analysis/text/messages.h"

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The command line of scalelist-analyse and its summary for --help.

namespace scalelist {

struct Options {
    std::vector<std::string> files;
    std::optional<std::string> svgFile;
    std::optional<double> footage;
    std::string footageText;  // as given, without blanks around it and its foot mark
    std::optional<std::string> reference;
    bool csv = false;
    bool pipes = false;
    PipeOptions pipeOptions;
    std::optional<std::string> plan;  // --plan, as given
    bool help = false;
    bool version = false;
};

// The summary of the options, as --help gives it.
void printHelp(std::FILE* out);

// The arguments without the program's name; the wrong argument's message,
// if there is one.
std::optional<std::string> parseOptions(std::span<const std::string_view> arguments, Options& options);

}  // namespace scalelist
