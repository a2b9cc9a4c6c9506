/*
 * Turns byte strings into pango layouts and reports their sizes in points. Text passes through
 * validUtf8 first, then set gives a layout its font, width and text. measure does this on one
 * scratch layout that the next call overwrites, while layout returns a fresh one for the caller to
 * own and hand to showLayout. Both share one context, so its font options, fixed in the
 * constructor, apply to measuring and drawing alike.
 */
#include "book/typesetter.h"

#include <cstdint>

namespace scalelist::book {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";
constexpr const char* family = "DejaVu Sans";

double points(int units) { return static_cast<double>(units) / PANGO_SCALE; }

// Adding 0.5 before the cut rounds to the nearest unit for values from zero up: 8.3 points are
// 8499.2 units and become 8499.
int units(double points) { return static_cast<int>(points * PANGO_SCALE + 0.5); }

// The length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t sequenceLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead >= 0x01 && lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // The smallest code point that needs this many bytes. It exposes overlong forms: E0 80 AF
    // decodes to 0x2F, below 0x800, and is refused.
    std::uint32_t low = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        low = 0x80;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = 0x800;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = 0x10000;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
        code = code << 6 | (byte(at + i) & 0x3Fu);
    }
    // Surrogates and values past U+10FFFF can have well-formed bytes, so the ranges are checked
    // after decoding.
    if (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

}  // namespace

std::string validUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = sequenceLength(text, at);
        if (length == 0) {
            out += replacement;
            // Skips one byte, not the length the lead promised, so that good text behind a broken
            // lead survives: E2 41 gives U+FFFD and then "A".
            ++at;
        } else {
            out += text.substr(at, length);
            at += length;
        }
    }
    return out;
}

Typesetter::Typesetter()
    : fontMap_(pango_cairo_font_map_get_default()),
      context_(pango_font_map_create_context(fontMap_)),
      regular_(pango_font_description_from_string(family)),
      bold_(pango_font_description_from_string(family))
{
    // Points as user units, and no hinting: the PDF surface draws unhinted
    // outlines, so measuring hinted ones would break lines elsewhere.
    pango_cairo_context_set_resolution(context_, 72);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context_, options);
    // The context keeps its own copy of the options.
    cairo_font_options_destroy(options);
    // Glyphs at whole points would space the figures of 9 pt unevenly.
    pango_context_set_round_glyph_positions(context_, FALSE);
    pango_font_description_set_weight(bold_, PANGO_WEIGHT_BOLD);
    scratch_ = pango_layout_new(context_);
}

Typesetter::~Typesetter()
{
    g_object_unref(scratch_);
    pango_font_description_free(bold_);
    pango_font_description_free(regular_);
    g_object_unref(context_);
}

void Typesetter::set(PangoLayout* layout, std::string_view text, Font font, double width) const
{
    PangoFontDescription* description = font.bold ? bold_ : regular_;
    // The description is shared by all layouts of that weight, so its size is set on every call.
    // The layout copies it, and a later size leaves earlier layouts alone.
    pango_font_description_set_size(description, units(font.size));
    pango_layout_set_font_description(layout, description);
    pango_layout_set_width(layout, width < 0 ? -1 : units(width));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
}

Extent Typesetter::measure(std::string_view text, Font font, double width)
{
    // The comma is searched in this repaired text because pango counts bytes in what it was given:
    // in FF 2C the comma moves from index 1 to 3.
    const std::string valid = validUtf8(text);
    set(scratch_, valid, font, width);
    PangoRectangle logical{};
    pango_layout_get_extents(scratch_, nullptr, &logical);
    Extent extent{points(logical.width), points(logical.height), points(pango_layout_get_baseline(scratch_)),
                  points(logical.width)};
    if (const std::size_t comma = valid.find(','); comma != std::string::npos) {
        PangoRectangle at{};
        pango_layout_index_to_pos(scratch_, static_cast<int>(comma), &at);
        extent.comma = points(at.x);
    }
    return extent;
}

LayoutPointer Typesetter::layout(std::string_view text, Font font, double width) const
{
    // The layout holds its own reference to the context.
    LayoutPointer made(pango_layout_new(context_));
    set(made.get(), validUtf8(text), font, width);
    return made;
}

void showLayout(cairo_t* cr, PangoLayout* layout, double x, double y)
{
    // Pango draws from the current point, so the move comes first.
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
}

}  // namespace scalelist::book
