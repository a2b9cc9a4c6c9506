#pragma once

#include "analysis/stored/stored_list.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace scalelist {

// A list read and kept for the output after the last file.
struct KeptList {
    StoredList list;
    std::string source;
};

// The list a --reference names: by its number in the order read, by
// organ/division/stop or by its stop alone. Nothing, with the message, when
// no list or more than one fits.
std::optional<std::size_t> selectReference(const std::string& selector, const std::deque<KeptList>& lists,
                                           std::string& message);

}  // namespace scalelist
