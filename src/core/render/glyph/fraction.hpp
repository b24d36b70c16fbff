#pragma once

#include "base/result.hpp"
#include "core/render/glyph/context.hpp"
#include "core/render/glyph/glyph.hpp"
#include "core/text/item.hpp"

namespace talvine::render::glyph::source {

/// Numerator and denominator, centred on a bar at the middle of the x-height.
Result<Glyph> render_fraction(GlyphContext& context, const text::Fraction& fraction, float size,
                              int depth);

}  // namespace talvine::render::glyph::source
