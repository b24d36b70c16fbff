#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "base/cancel.hpp"
#include "base/result.hpp"
#include "core/parameters.hpp"
#include "core/render/ink/coverage.hpp"
#include "core/render/rng.hpp"

namespace talvine::render::ink {

/// A glyph whose shape must stay whole: it is turned and shifted as one piece.
struct RigidStroke {
    const GrayImage& coverage;
    /// The page position of its top-left pixel.
    std::int32_t x = 0;
    std::int32_t y = 0;
    /// If not empty, one entry a page column, raised to the row below the lowest ink drawn there.
    std::span<std::uint32_t> column_profile = {};
    bool upright = false;
    /// Keeps thin lines connected where sampling would leave them faint.
    bool bridging = false;
    /// How far, in pixels, it may be shifted sideways, and turned, in radians: a larger draw stops
    /// there.
    float max_shift_x = std::numeric_limits<float>::infinity();
    float max_turn = std::numeric_limits<float>::infinity();
    /// How far, in pixels, it may be shifted up or down.
    float max_shift_y = std::numeric_limits<float>::infinity();
};

/// Where chance puts a rigid stroke, relative to its own top-left pixel.
struct RigidPlacement {
    /// The bounds of the turned glyph, before the shift.
    float min_x = 0;
    float min_y = 0;
    float max_x = 0;
    float max_y = 0;
    float center_x = 0;
    float center_y = 0;
    float dx = 0;
    float dy = 0;
    /// Radians.
    float angle = 0;
    Rgba color;
};

/// Draws a turn, a shift and a shade, in that order, keeping the glyph inside the writing area.
RigidPlacement place_rigid_stroke(const RigidStroke& stroke, std::uint32_t page_width,
                                  std::uint32_t page_height, const Parameters& parameters,
                                  Rng& rng);

Result<> draw_rigid_stroke(RgbaImage& canvas, const RigidStroke& stroke,
                           const Parameters& parameters, Rng& rng, const CancelFlag& cancel);

/// The hard-edged variant for edits stored at fine levels 0 and 1.
Result<> draw_rigid_stroke_nearest(RgbaImage& canvas, const RigidStroke& stroke,
                                   const Parameters& parameters, Rng& rng,
                                   const CancelFlag& cancel);

}  // namespace talvine::render::ink
