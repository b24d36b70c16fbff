#pragma once

#include <vector>

#include "core/render/glyph/context.hpp"
#include "core/render/glyph/geometry.hpp"
#include "core/render/glyph/pen/shape.hpp"

namespace talvine::render::glyph::symbols {

/// The measured height of the primary font to which a symbol is scaled.
using Metric = float PenCalibration::*;
inline constexpr Metric kCapHeight = &PenCalibration::cap_height;
inline constexpr Metric kBodyHeight = &PenCalibration::body_height;
inline constexpr Metric kXHeight = &PenCalibration::x_height;

/// A symbol's strokes in pixels, before they are leaned and inked.
struct Figure {
    Polylines lines;
    /// The pixels that 100 units of a template take.
    float scale = 0;
    float width = 0;
};

/// A symbol's strokes at no particular size.
struct Design {
    Metric metric;
    /// The scale is the metric times this.
    float scale_factor;
    /// The width is the scale times this.
    float width_factor;
    std::vector<pen::PathTable> strokes;

    Figure at_size(const PenCalibration& calibration, float size) const {
        const float scale = calibration.*metric * scale_factor * size;
        return {pen::quad_paths(strokes, scale), scale, scale * width_factor};
    }
};

}  // namespace talvine::render::glyph::symbols
