#pragma once

#include <vector>

#include "base/result.hpp"
#include "core/render/glyph/compose.hpp"
#include "core/render/glyph/context.hpp"
#include "core/text/item.hpp"

/// The parentheses, brackets, braces and bars around a matrix body of a given width and height.
namespace talvine::render::glyph::table::matrix {

/// Both delimiters, as strokes or as a glyph; y = 0 is the top of the body.
struct Delimiters {
    /// Where the body starts: 0 for the kinds without delimiters.
    int offset = 0;
    std::vector<PenStroke> strokes;
    Glyph glyph;
};

/// The width of a table's rules and of its plain delimiters.
int rule_width(float size);

/// Plain delimiters, as strokes on whole pixels.
Delimiters delimiter_strokes(text::TableKind kind, int width, int height, float size);

/// Delimiters that sway like a hand-drawn stroke, as a glyph.
Result<Delimiters> draw_matrix(GlyphContext& context, text::TableKind kind, int width, int height,
                               float size);

}  // namespace talvine::render::glyph::table::matrix
