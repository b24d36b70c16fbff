#pragma once

#include "base/result.hpp"
#include "core/render/glyph/context.hpp"
#include "core/render/glyph/geometry.hpp"
#include "core/render/glyph/glyph.hpp"

namespace talvine::render::glyph::circled {

/// A closed, hand-drawn ellipse that leans to the right. `phase` varies its lean and its width,
/// and it wobbles with `bow` (0..1).
Polyline circle_polyline(Point centre, float width, float height, float phase, float bow);

/// The digits of `number` inside such a ring.
Result<Glyph> draw_number(GlyphContext& context, int number, float size);

}  // namespace talvine::render::glyph::circled
