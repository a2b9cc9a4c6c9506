#include "console/terminal_style.h"

#include <array>
#include <cstddef>

namespace scalelist {
namespace {

// The PC's colour order is blue-green-red where ANSI counts red-green-blue.
constexpr std::array<int, 8> ansiOf{0, 4, 2, 6, 1, 5, 3, 7};

constexpr int ansi(int pcColour) { return ansiOf[static_cast<std::size_t>(pcColour & 7)] + (pcColour & 8); }

constexpr int lightGreyOnBlack = 7 * 8;

}  // namespace

ColourMode colourModeOf(bool hasColours, int colours, int pairs)
{
    // Pair 0 comes on top of the pairs the mode uses.
    if (hasColours && colours >= 16 && pairs > colourPairsOf(ColourMode::Sixteen)) {
        return ColourMode::Sixteen;
    }
    if (hasColours && colours >= 8 && pairs > colourPairsOf(ColourMode::Eight)) {
        return ColourMode::Eight;
    }
    return ColourMode::Monochrome;
}

int colourPairsOf(ColourMode mode)
{
    switch (mode) {
    case ColourMode::Sixteen:
        return 16 * 8 - 1;
    case ColourMode::Eight:
        return 8 * 8 - 1;
    case ColourMode::Monochrome:
        break;
    }
    return 0;
}

TerminalStyle terminalStyleOf(Attribute attribute, ColourMode mode)
{
    const int fg = attribute.foreground();
    const int bg = attribute.background();
    TerminalStyle style;
    style.blink = attribute.blinking();
    switch (mode) {
    case ColourMode::Sixteen:
        // Pairs 1..127 in the order of the combinations, 7 on 0 left out.
        if (fg != 7 || bg != 0) {
            const int combination = fg * 8 + bg;
            style.pair = combination < lightGreyOnBlack ? combination + 1 : combination;
            style.foreground = ansi(fg);
            style.background = ansi(bg);
        }
        break;
    case ColourMode::Eight: {
        // 64 pairs hold exactly the 8 x 8 combinations with 7 on 0 as pair 0.
        const int combination = (fg & 7) * 8 + bg;
        if (combination != lightGreyOnBlack) {
            style.pair = combination < lightGreyOnBlack ? combination + 1 : combination;
            style.foreground = ansi(fg & 7);
            style.background = ansi(bg);
        }
        style.bold = fg >= 8;
        break;
    }
    case ColourMode::Monochrome:
        style.bold = fg >= 8;
        style.reverse = bg != 0;
        break;
    }
    return style;
}

}  // namespace scalelist
