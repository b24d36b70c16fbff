#pragma once

#include <optional>
#include <vector>

#include "core/render/glyph/context.hpp"
#include "core/render/glyph/geometry.hpp"
#include "core/render/glyph/variant.hpp"

namespace talvine::render::glyph::pen {

/// In hundredths of the scale at which the path is drawn; y is negative upwards.
struct PathPoint {
    int x;
    int y;
};

/// The template of one stroke: its start, then the control and end point of each quadratic piece.
using PathTable = std::vector<PathPoint>;

Polyline quad_path(const PathTable& table, float scale);
Polylines quad_paths(const std::vector<PathTable>& tables, float scale);

/// Leans a symbol about the row `axis` like the primary font. In the loose style, which a variant
/// stands for, it leans further and its right end lifts.
void shape_symbol(Polylines& lines, const GlyphContext& context, float size, float width,
                  float axis, std::optional<Variant> loose);

/// The advance of a drawn symbol of this width.
inline float symbol_advance(float size, float width) {
    return 0.08F * size + width;
}

}  // namespace talvine::render::glyph::pen
