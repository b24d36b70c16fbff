#pragma once

#include "core/render/glyph/context.hpp"
#include "core/render/glyph/symbols/figure.hpp"
#include "core/render/glyph/variant.hpp"

namespace talvine::render::glyph::symbols {

/// Adds the strokes of a loose symbol that no fixed template can hold: those that follow the
/// variant, and those that keep a distance of some pen widths. Leaves other symbols as they are.
void add_built_strokes(Figure& figure, const GlyphContext& context, char32_t c, float size,
                       Variant variant);

}  // namespace talvine::render::glyph::symbols
