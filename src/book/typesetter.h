#pragma once

#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <string_view>

// Text through pango, measured and drawn with the same context and font
// options, so that the lines measured while laying out are the lines drawn.

namespace scalelist::book {

// The text with every byte sequence that is no UTF-8 (and NUL) replaced by
// U+FFFD, as pango and cairo take nothing else.
std::string validUtf8(std::string_view text);

struct Font {
    double size = 10;  // points
    bool bold = false;
};

struct Extent {
    double width = 0;
    double height = 0;    // of all lines
    double baseline = 0;  // of the first line, from the top
    double comma = 0;     // the first comma's x, or the width where there is none
};

struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPointer = std::unique_ptr<PangoLayout, LayoutDeleter>;

class Typesetter {
public:
    Typesetter();
    ~Typesetter();
    Typesetter(const Typesetter&) = delete;
    Typesetter& operator=(const Typesetter&) = delete;

    // `width` < 0: no line breaks but the text's own.
    Extent measure(std::string_view text, Font font, double width = -1);
    // A layout of its own, for drawing or for walking its lines.
    LayoutPointer layout(std::string_view text, Font font, double width = -1) const;

private:
    void set(PangoLayout* layout, std::string_view text, Font font, double width) const;

    PangoFontMap* fontMap_;  // not owned: pango's default map of the thread
    PangoContext* context_;
    PangoFontDescription* regular_;
    PangoFontDescription* bold_;
    PangoLayout* scratch_;  // the one layout every measurement reuses
};

// Draws the layout with its top left corner at (x, y).
void showLayout(cairo_t* cr, PangoLayout* layout, double x, double y);

}  // namespace scalelist::book
