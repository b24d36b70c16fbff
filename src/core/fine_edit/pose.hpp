#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/fine_edit/adjustments.hpp"

namespace talvine::fine_edit {

struct PointF {
    double x = 0;
    double y = 0;
};

struct Bounds {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    double area() const { return (right - left) * (bottom - top); }
};

/// A 3 × 3 projective matrix, row by row.
struct Homography {
    std::array<double, 9> m{};

    static Homography from_warp(const Warp& warp);

    double denominator(PointF point) const { return m[6] * point.x + m[7] * point.y + m[8]; }
    PointF map(PointF point) const;
    /// The same projective map as the inverse, without a division.
    Homography adjugate() const;
    double determinant() const;
};

/// A scale and a clockwise turn about a glyph's centre.
struct Turn {
    double scale = 1;
    double cos = 1;
    double sin = 0;

    PointF apply(PointF point) const;
    PointF undo(PointF point) const;
    /// The bounds of a turned box, relative to its centre.
    Bounds bounds(double width, double height) const;
};

struct WarpedQuad {
    /// Relative to the glyph's centre.
    Bounds bounds;
    Homography inverse;
};

/// Warps a turned glyph box; none if the warp is singular or blows the box up.
std::optional<WarpedQuad> warp_quad(const Warp& warp, double width, double height, Turn turn);

/// Where an adjustment puts a glyph on the page.
struct GlyphPose {
    /// The page position of the glyph's centre, before any warp.
    PointF center;
    Turn turn;
    /// None without a warp, and for one that `warp_quad` refuses.
    std::optional<WarpedQuad> warp;
    /// Neither scaled, turned nor warped, so that pixels are copied as they are.
    bool aligned = true;
    /// All that drawing may touch, relative to `center`.
    Bounds paint_bounds;
};

/// The pose of the glyph whose unadjusted box is given.
GlyphPose pose_glyph(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height,
                     const Adjustment& adjustment);

}  // namespace talvine::fine_edit
