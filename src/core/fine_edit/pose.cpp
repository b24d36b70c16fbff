/*
 * Works out where an adjustment puts a glyph, with bounds relative to the glyph's centre.
 * `pose_glyph` turns the percent scale and the degrees into a `Turn`, then has `warp_quad` push
 * the turned corners through the projective matrix. A warp that breaks one of the limits below is
 * dropped, and the glyph falls back to its plain turn.
 */
#include "core/fine_edit/pose.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace talvine::fine_edit {
namespace {

constexpr double kMinDeterminant = 1e-12;
/// Keeps every corner well clear of the horizon, where the warp goes to infinity.
constexpr double kMinDenominator = 0.15;
constexpr double kMaxCoordinate = 65535;
constexpr double kMaxAreaGrowth = 32;

}  // namespace

// The last entry is fixed at 1, so the denominator at the glyph's centre, the origin, is exactly 1
// and the centre maps to (m[2], m[5]).
Homography Homography::from_warp(const Warp& warp) {
    Homography matrix;
    std::ranges::copy(warp, matrix.m.begin());
    matrix.m.back() = 1;
    return matrix;
}

PointF Homography::map(PointF point) const {
    const double divisor = denominator(point);
    return {(m[0] * point.x + m[1] * point.y + m[2]) / divisor,
            (m[3] * point.x + m[4] * point.y + m[5]) / divisor};
}

Homography Homography::adjugate() const {
    const auto [a, b, c, d, e, f, g, h, i] = m;
    return {{e * i - f * h, c * h - b * i, b * f - c * e,  //
             f * g - d * i, a * i - c * g, c * d - a * f,  //
             d * h - e * g, b * g - a * h, a * e - b * d}};
}

// Expands along the first row: the first column of the adjugate holds that row's cofactors.
double Homography::determinant() const {
    const Homography cofactors = adjugate();
    return m[0] * cofactors.m[0] + m[1] * cofactors.m[3] + m[2] * cofactors.m[6];
}

PointF Turn::apply(PointF point) const {
    return {scale * (cos * point.x - sin * point.y), scale * (sin * point.x + cos * point.y)};
}

PointF Turn::undo(PointF point) const {
    return {(cos * point.x + sin * point.y) / scale, (cos * point.y - sin * point.x) / scale};
}

// A box 10 wide and 4 high, turned by 90 degrees at scale 1, reaches 2 to each side and 5 up and
// down.
Bounds Turn::bounds(double width, double height) const {
    const double reach_x = scale * (width * std::abs(cos) + height * std::abs(sin)) / 2;
    const double reach_y = scale * (width * std::abs(sin) + height * std::abs(cos)) / 2;
    return {-reach_x, -reach_y, reach_x, reach_y};
}

std::optional<WarpedQuad> warp_quad(const Warp& warp, double width, double height, Turn turn) {
    const Homography matrix = Homography::from_warp(warp);
    // Written as a negation so that a NaN determinant is refused as well.
    if (!(std::abs(matrix.determinant()) >= kMinDeterminant)) return std::nullopt;

    // Starts inside out, so that the first accepted corner sets all four sides.
    Bounds bounds{kMaxCoordinate, kMaxCoordinate, -kMaxCoordinate, -kMaxCoordinate};
    for (const double corner_x : {-width / 2, width / 2}) {
        for (const double corner_y : {-height / 2, height / 2}) {
            const PointF corner = turn.apply({corner_x, corner_y});
            const auto [x, y] = matrix.map(corner);
            // NaN and infinite results fail these comparisons too. The denominator is linear, so a
            // floor that holds at the four corners holds across the whole box.
            const bool in_range = matrix.denominator(corner) >= kMinDenominator &&
                                  std::abs(x) <= kMaxCoordinate && std::abs(y) <= kMaxCoordinate;
            if (!in_range) return std::nullopt;
            bounds = {std::min(bounds.left, x), std::min(bounds.top, y), std::max(bounds.right, x),
                      std::max(bounds.bottom, y)};
        }
    }
    // Measured against the turned box before the warp, so the scale by itself does not count as
    // growth.
    if (bounds.area() > kMaxAreaGrowth * turn.bounds(width, height).area()) return std::nullopt;
    return WarpedQuad{bounds, matrix.adjugate()};
}

GlyphPose pose_glyph(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height,
                     const Adjustment& adjustment) {
    const double radians = adjustment.angle * std::numbers::pi / 180;
    GlyphPose pose{
        .center = {static_cast<double>(x) + adjustment.dx + width / 2.0,
                   static_cast<double>(y) + adjustment.dy + height / 2.0},
        .turn = {adjustment.scale / 100.0, std::cos(radians), std::sin(radians)},
    };
    if (adjustment.warp) pose.warp = warp_quad(*adjustment.warp, width, height, pose.turn);
    pose.aligned = !pose.warp && adjustment.scale == 100 && adjustment.angle == 0;

    // Bilinear sampling reaches half a pixel beyond each side of the glyph.
    const double fringe = pose.aligned ? 0 : 1;
    if (pose.warp) {
        // The widened box may break a limit that the glyph itself keeps; the bounds without the
        // fringe then stand in.
        pose.paint_bounds = warp_quad(*adjustment.warp, width + fringe, height + fringe, pose.turn)
                                .value_or(*pose.warp)
                                .bounds;
    } else {
        pose.paint_bounds = pose.turn.bounds(width + fringe, height + fringe);
    }
    return pose;
}

}  // namespace talvine::fine_edit
