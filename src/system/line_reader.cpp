/*
 * Splits a byte stream into numbered lines, holding at most one line and one buffer of input. A
 * line may span several reads: its pieces gather until an LF completes it, then the taker sees it
 * and the store is emptied.
 */
#include "system/line_reader.h"

#include <algorithm>
#include <string>

namespace scalelist {
namespace {

// A DOS line end's CR is no byte of the line.
bool fits(std::string_view line)
{
    return line.size() <= maxLineBytes || (line.size() == maxLineBytes + 1 && line.back() == '\r');
}

}  // namespace

int readLines(const ByteSource& source, const LineTaker& take)
{
    // One line and one read's worth: whatever the file holds.
    std::string line;
    line.reserve(maxLineBytes + 2);
    char buffer[4096];
    int number = 1;
    bool ended = false;
    while (!ended) {
        const std::size_t got = source(buffer, sizeof buffer);
        ended = got == 0;
        std::string_view bytes(buffer, std::min(got, sizeof buffer));
        while (!bytes.empty()) {
            const std::size_t end = bytes.find('\n');
            const std::string_view piece = bytes.substr(0, end);
            // Tested before appending, so input without line ends cannot grow the line past 4097
            // bytes. The extra byte is room for a CR: 4097 bytes pass the later test only if the
            // last is one.
            if (line.size() + piece.size() > maxLineBytes + 1) {
                return number;
            }
            line.append(piece);
            if (end == std::string_view::npos) {
                break;
            }
            if (!fits(line)) {
                return number;
            }
            bytes.remove_prefix(end + 1);
            if (!take(number, line)) {
                return 0;
            }
            line.clear();
            ++number;
        }
    }
    // The last line may lack its line end.
    if (!line.empty()) {
        if (!fits(line)) {
            return number;
        }
        take(number, line);
    }
    return 0;
}

int readLines(std::string_view text, const LineTaker& take)
{
    // The lambda shortens this function's own view from the front; once it is empty, n is 0, which
    // ends the reading.
    return readLines(
        [&text](char* buffer, std::size_t size) {
            const std::size_t n = std::min(size, text.size());
            std::copy_n(text.data(), n, buffer);
            text.remove_prefix(n);
            return n;
        },
        take);
}

}  // namespace scalelist
