#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// Text files read a line at a time, never more than one line in memory: a
// huge file in the place of a small one (a sparse file, a device) costs no
// more than one line before it is refused. The configuration files and the
// plans of the analysis are read so.

namespace scalelist {

// The longest line a line reader hands on, in bytes without its line end.
inline constexpr std::size_t maxLineBytes = 4096;

// "Zeile länger als 4096 Bytes": what a reader says of a longer line.
inline constexpr std::string_view lineTooLongWords = "Zeile länger als 4096 Bytes";

// Takes one line, numbered from 1, without its LF (a CR before it, as DOS
// writes, is left to the taker); false stops the reading.
using LineTaker = std::function<bool(int number, std::string_view line)>;

// Fills the buffer with the next bytes of a file and says how many; 0 at its
// end. Throws what the caller wants said of a failure.
using ByteSource = std::function<std::size_t(char* buffer, std::size_t size)>;

// The lines of the source to the taker until it ends or the taker stops.
// Gives the number of a line longer than maxLineBytes, which is not handed
// on and ends the reading; 0 when there was none.
int readLines(const ByteSource& source, const LineTaker& take);

// The same for a text in memory.
int readLines(std::string_view text, const LineTaker& take);

}  // namespace scalelist
