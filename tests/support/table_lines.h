#pragma once

// The fixed lines of the scale table as the user reads them (UTF-8, 79
// characters each), written down apart from the table writer.

#include <string>

namespace scalelist::testing::table {

inline const std::string top =
    "╔═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╗";
inline const std::string head =
    "║ Okt.│  C  │  Cs │  D  │  Ds │  E  │  F  │  Fs │  G  │  Gs │  A  │  B  │  H  ║";
inline const std::string sep =
    "╟─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────╢";
inline const std::string bottom =
    "╚═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╝";

inline std::string repeat(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

inline std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

}  // namespace scalelist::testing::table
