/*
 * Runs shell commands through a pipe and turns what they print into strings that tests can
 * compare. The page and field readers build a command around a quoted path, split its output into
 * lines and squeeze the blanks. They don't look at the exit status, so a command that fails shows
 * up as missing text; available() tells beforehand whether the tools are there.
 */
#pragma once

#include <sys/wait.h>
#include <cstdio>
#include <string>
#include <vector>

// poppler's command-line tools, run on the PDFs the tests write into a
// directory of their own.

namespace scalelist::book::poppler {

struct Output {
    // Stays -1 when the command could not be started or did not exit by itself, for instance after
    // a signal.
    int status = -1;
    std::string text;
};

inline Output run(const std::string& command)
{
    Output output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.text.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

inline bool available()
{
    // The && chain ends with status 0 only if the shell finds all four tools.
    return run("command -v pdfinfo && command -v pdffonts && command -v pdftotext && command -v pdftohtml")
               .status == 0;
}

// Keeps blanks and $ in a path literal for the shell; the path must not contain a single quote
// itself.
inline std::string quoted(const std::string& path) { return "'" + path + "'"; }

// Blanks squeezed to one and trimmed.
inline std::string squeezed(const std::string& line)
{
    std::string out;
    for (const char c : line) {
        if (c == ' ' || c == '\t' || c == '\f') {
            // Blanks before the first character are dropped, and a run adds one: " a \t b" becomes
            // "a b".
            if (!out.empty() && out.back() != ' ') {
                out += ' ';
            }
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // A final newline adds no empty line, but empty lines in between stay: "a\n\nb\n" gives "a",
    // "" and "b".
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The page's text lines as pdftotext -layout reads them, blanks squeezed,
// empty lines left out.
inline std::vector<std::string> pageLines(const std::string& pdf, std::size_t page)
{
    const std::string number = std::to_string(page);
    std::vector<std::string> out;
    for (const std::string& line :
         lines(run("pdftotext -layout -f " + number + " -l " + number + " " + quoted(pdf) + " -").text)) {
        if (std::string text = squeezed(line); !text.empty()) {
            out.push_back(text);
        }
    }
    return out;
}

// A field of pdfinfo ("Pages", "Title" …), trimmed.
inline std::string info(const std::string& pdf, const std::string& field)
{
    for (const std::string& line : lines(run("pdfinfo " + quoted(pdf)).text)) {
        // The colon makes the name match whole, so "Page" does not find "Pages:". The first match
        // wins.
        if (line.starts_with(field + ":")) {
            return squeezed(line.substr(field.size() + 1));
        }
    }
    return "(no " + field + ")";
}

}  // namespace scalelist::book::poppler
