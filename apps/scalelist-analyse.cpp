/*
 * Hands the command line without the program's name to runAnalyse and returns its result as the
 * exit status; an exception that escapes becomes one line on stderr and status 1.
 */
#include "analysis/run/analyse.h"
#include "analysis/text/messages.h"

#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    try {
        const std::vector<std::string_view> arguments(argv + 1, argv + argc);
        return scalelist::runAnalyse(arguments, stdout, stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "scalelist-analyse: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "%s: %s\n", scalelist::programName,
                     scalelist::message(scalelist::Message::unexpectedError).c_str());
    }
    return 1;
}
