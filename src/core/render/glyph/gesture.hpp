#pragma once

#include "base/result.hpp"
#include "core/imaging/image.hpp"
#include "core/render/glyph/context.hpp"
#include "core/render/glyph/geometry.hpp"
#include "core/render/glyph/glyph.hpp"
#include "core/render/glyph/variant.hpp"

/// A hand never draws a long rule straight: it dips or lifts, wanders, and ends with a flick.
namespace talvine::render::glyph::gesture {

/// Continues `rule`, which must have a point, to the right as far as `end_x`. A short rule stays
/// straight. `new_shape` selects the livelier curve of fine levels above 15.
void extend_rule(Variant variant, Polyline& rule, float end_x, float size, bool new_shape);

/// The restrained gesture of the neat style for the next symbol of the shape `key`.
Variant neat_variant(const GlyphContext& context, char32_t key);

/// The bar on row `y`, from x = 1 to `length` - 1.
Result<Glyph> fraction_bar(GlyphContext& context, float size, int y, int length, float advance);

/// Whether a font's glyph of the character gets `shade_glyph` in the loose style.
bool is_shaded_symbol(char32_t c);

/// Gives a font's glyph the pressure of the pen, from top to bottom, by darkening or lightening
/// its anti-aliased edges.
void shade_glyph(Variant variant, GrayImage& bitmap, float pen_width);

}  // namespace talvine::render::glyph::gesture
