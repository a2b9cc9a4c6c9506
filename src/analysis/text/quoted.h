#pragma once

#include <string>
#include <string_view>

namespace scalelist {

// A value from outside (an argument, a line of scalelist.conf) in double
// quotes for a message, so that it cannot change what the terminal shows:
// a line end and a tab as \n and \t, any other control character and a byte
// that is no UTF-8 as \xHH, and after 60 characters "..." for the rest.
std::string quotedValue(std::string_view text);

}  // namespace scalelist
