#pragma once

#include <cstdint>

#include "base/result.hpp"
#include "core/parameters.hpp"
#include "core/render/glyph/context.hpp"
#include "core/render/glyph/glyph.hpp"
#include "core/text/item.hpp"

/// The page pipeline's entry to the glyph engine. A unit is what a line never breaks within: one
/// item, or a base with its scripts. `depth` counts nesting and is 0 at the top of a unit.
namespace talvine::render::glyph {

/// Draws a unit. Its look depends on `unit_index`, not on the units drawn before it.
Result<Glyph> render_unit(GlyphContext& context, text::ItemSpan items, float size,
                          std::uint64_t unit_index);

/// Draws items side by side, each `Scripts` item attached to the glyph before it. In a math run of
/// the loose style a hyphen is a minus sign.
Result<GlyphRun> layout_run(GlyphContext& context, text::ItemSpan items, float size, int depth = 0,
                            bool math_run = false);

/// A run of ordinary text as one glyph.
Result<Glyph> render_run(GlyphContext& context, text::ItemSpan items, float size, int depth = 0);

/// A math run as one glyph: how a structure draws the lists it holds.
Result<Glyph> render_math_run(GlyphContext& context, text::ItemSpan items, float size, int depth);

/// The scripts alone, at the heights that suit `base`.
Result<Glyph> attach_scripts(GlyphContext& context, const text::Scripts& scripts, float size,
                             const Glyph& base, int depth);

/// The size of a smaller part, such as a script: a share of `size`, kept legible but never larger
/// than `size` itself.
float reduced_size(float size, float share, float least);

/// How far the line advances after a unit. `extra` is spacing added by the caller; `cover_ink`
/// keeps negative spacing from pulling the next unit into this one.
float unit_advance(const Glyph& glyph, text::ItemSpan items, const Parameters& parameters,
                   float extra, bool cover_ink);

}  // namespace talvine::render::glyph
