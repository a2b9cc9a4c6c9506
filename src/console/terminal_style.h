#pragma once

#include "console/screen.h"

// How a PC colour attribute is shown on a terminal with fewer means. Kept
// apart from curses_terminal.cpp so that it can be tested without a
// terminal.

namespace scalelist {

enum class ColourMode {
    Sixteen,     // 16 colours and a pair for each of the 128 combinations
    Eight,       // 8 colours and 64 pairs (the Linux console): bright is bold
    Monochrome,  // bright is bold, a coloured background is reverse video
};

// The mode for a terminal's colours and colour pairs (has_colors, COLORS,
// COLOR_PAIRS).
ColourMode colourModeOf(bool hasColours, int colours, int pairs);

// One attribute on the terminal: a colour pair (0 is 7 on 0, which the
// terminal is told is its default, so nothing is sent to get back to it),
// the pair's colours as ANSI colour numbers (0 black, 1 red ... 7 white, 8
// to 15 the bright ones) and the video attributes.
struct TerminalStyle {
    int pair = 0;
    int foreground = 7;
    int background = 0;
    bool blink = false;
    bool bold = false;
    bool reverse = false;
    bool operator==(const TerminalStyle&) const = default;
};

TerminalStyle terminalStyleOf(Attribute attribute, ColourMode mode);

// The number of colour pairs the mode needs, pair 0 not counted.
int colourPairsOf(ColourMode mode);

}  // namespace scalelist
