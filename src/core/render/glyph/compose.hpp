#pragma once

#include <span>
#include <vector>

#include "base/result.hpp"
#include "core/render/glyph/geometry.hpp"
#include "core/render/glyph/glyph.hpp"

namespace talvine::render::glyph {

/// A line on whole pixels. Two equal points make a dot.
struct PenStroke {
    std::vector<PixelPoint> points;
    int width = 1;
};

/// Merges glyphs and strokes into one glyph, whose advance is raised to cover them. The round pen
/// of the oldest fine levels draws the strokes without anti-aliasing.
Result<Glyph> rasterize(float advance, std::span<const PlacedGlyph> glyphs,
                        std::span<const PenStroke> strokes = {}, bool round_pen = false);

/// `rasterize` for glyphs that have not been counted against a `ChildBudget` yet.
Result<Glyph> compose_placed(float advance, std::span<const PlacedGlyph> glyphs);

/// The body with one label centred above it and one below. A label may be blank.
Result<Glyph> stack_labels(Glyph body, Glyph above, Glyph below, float size);

}  // namespace talvine::render::glyph
