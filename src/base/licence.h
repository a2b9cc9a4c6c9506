#pragma once

#include <string_view>

// The lines every program's --version gives after its name and version.

namespace scalelist {

inline constexpr std::string_view licenceLines =
    "Copyright (c) 2026 the scalelist developers\n"
    "Lizenz MIT: <https://opensource.org/licenses/MIT>\n"
    "Dies ist freie Software: Sie dürfen sie ändern und weitergeben.\n"
    "Es gibt KEINE GARANTIE, soweit gesetzlich zulässig.\n";

}  // namespace scalelist
