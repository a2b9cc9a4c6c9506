/*
 * Passes the arguments after the program's name to runBook, whose result becomes the exit status;
 * whatever is thrown ends as one line on stderr and status 1.
 */
#include "analysis/book/book_run.h"

#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    try {
        const std::vector<std::string_view> arguments(argv + 1, argv + argc);
        return scalelist::runBook(arguments, stdout, stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "scalelist-book: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "scalelist-book: unerwarteter Fehler\n");
    }
    return 1;
}
