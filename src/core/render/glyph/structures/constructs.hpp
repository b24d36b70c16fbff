#pragma once

#include "base/result.hpp"
#include "core/render/glyph/context.hpp"
#include "core/render/glyph/glyph.hpp"
#include "core/text/item.hpp"

/// The three drawing constructs of the notation.
namespace talvine::render::glyph::source {

/// An arrow that is long enough for the labels above and below it.
Result<Glyph> draw_arrow_item(GlyphContext& context, const text::Arrow& arrow, float size,
                              int depth);

Result<Glyph> draw_stack_item(GlyphContext& context, const text::Stack& stack, float size,
                              int depth);

/// A frame around content, which keeps its baseline.
Result<Glyph> draw_box_item(GlyphContext& context, const text::Box& box, float size, int depth);

}  // namespace talvine::render::glyph::source
