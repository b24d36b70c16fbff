#pragma once

#include "core/render/glyph/pen/shape.hpp"

namespace talvine::render::glyph::radical {

/// The box of a radical sign, in glyph coordinates.
struct SignFrame {
    /// The room that the index takes in front of the sign.
    int x0 = 0;
    /// Of the tick, the hook and the upstroke together.
    int hook_width = 0;
    /// The row of the roof.
    int top = 0;
    /// Just below the lowest point of the hook.
    int bottom = 0;
    /// Where the roof ends.
    int right = 0;

    int left() const { return x0 + 1; }
    int height() const { return bottom - top; }
    /// From the left end to the corner.
    float hook_span() const { return static_cast<float>(hook_width - 3); }
    /// Where the upstroke turns into the roof.
    Point corner() const { return point_at(x0 + hook_width - 2, top); }
    Point roof_end() const { return point_at(right, top); }
    float advance(float size) const { return pen::symbol_advance(size, static_cast<float>(right)); }
};

}  // namespace talvine::render::glyph::radical
