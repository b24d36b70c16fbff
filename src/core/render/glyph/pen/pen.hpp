#pragma once

#include <optional>

#include "base/result.hpp"
#include "core/render/glyph/context.hpp"
#include "core/render/glyph/geometry.hpp"
#include "core/render/glyph/glyph.hpp"
#include "core/render/glyph/variant.hpp"

/// The two simulated pens, which turn polylines into ink. Each raises the advance to cover it.
namespace talvine::render::glyph::pen {

/// The traced pen, for straight lines: it bows each segment by `bow` (0..1) and draws supersampled.
/// With `taper` a line thins out as the pen lifts.
Result<Glyph> trace_polylines(const GlyphContext& context, float size, float advance,
                              const Polylines& lines, float bow, bool taper = false);

/// The direct pen, for lines that already have their final shape. With `pressure` the width swells
/// and thins along each line, steered by the variant's offsets.
Result<Glyph> stroke_polylines(float width, float advance, const Polylines& lines,
                               std::optional<Variant> pressure = std::nullopt);

/// Draws with the context's bow: with the direct pen if asked for and the fine level has it, else
/// with the traced one.
Result<Glyph> draw_polylines(const GlyphContext& context, float size, float advance,
                             const Polylines& lines, bool direct);

/// Draws a shape of the loose style, which needs no bow, with an even pressure.
Result<Glyph> draw_loose(const GlyphContext& context, float size, float advance,
                         const Polylines& lines);

/// Cuts each segment into half-pixel steps and bends it sideways by `bow` (0..1). Neighbouring
/// lines bow to opposite sides, and the parity of the seed flips them all.
Polylines bow_polylines(const Polylines& lines, const GlyphContext& context, float size, float bow);

/// The variant of the next box. The caller advances `box_counter`.
Variant box_variant_code(const GlyphContext& context);

}  // namespace talvine::render::glyph::pen
