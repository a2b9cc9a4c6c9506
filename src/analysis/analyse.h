#pragma once

#include <cstdio>
#include <span>
#include <string_view>

namespace scalelist {

// The whole program scalelist-analyse: the arguments without the program's
// name; the tables or the CSV to out, problems to err. Returns the exit
// status: 0 when every list of every file was read, 1 when a file or a list
// was not, 2 for a wrong argument.
int runAnalyse(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* err);

}  // namespace scalelist
