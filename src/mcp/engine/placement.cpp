/*
 * Fits a whole selection of glyphs to a baseline or a quadrilateral with one projective mapping,
 * then rewrites glyph adjustments from it. Both placing functions turn the client's image points
 * into finite paper points, measure the selection's box, and return a mapping that expects points
 * measured from the returned origin. check_perspective_range later applies that result to one
 * glyph at a time, which keeps the glyphs in step with one another. No state is kept between
 * calls, and unusable input comes back as a refusal.
 */
#include "mcp/engine/placement.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/json/value.hpp"
#include "base/numeric.hpp"
#include "mcp/error.hpp"

namespace talvine::mcp::engine {
namespace {

using fine_edit::Bounds;
using fine_edit::Homography;
using fine_edit::PointF;

constexpr std::uint8_t kMinLineScale = 50;
constexpr std::uint8_t kMaxLineScale = 200;
/// The least cross product of two edges that still makes a corner.
constexpr double kMinCornerTurn = 0.01;
// At zero the mapping divides by nothing, and below it a point lands mirrored on the far side of
// the horizon.
constexpr double kMinDenominator = 1e-8;

template <std::size_t N>
Result<std::array<PointF, N>> paper_points(const PageView& view,
                                           const std::array<inputs::Point, N>& points) {
    std::array<PointF, N> mapped;
    for (std::size_t index = 0; index < N; ++index) {
        if (!view.contains(points[index])) return refuse("Target point outside the image");
        const auto [x, y] = view.to_paper(points[index]);
        // A projection divides, so even a pixel inside the image may have no finite paper point.
        if (!std::isfinite(x) || !std::isfinite(y)) return refuse("Invalid paper coordinates");
        mapped[index] = {x, y};
    }
    return mapped;
}

Result<Bounds> selection_box(std::span<const LayoutGlyph> selection) {
    constexpr double kFar = std::numeric_limits<double>::infinity();
    Bounds box{kFar, kFar, -kFar, -kFar};
    for (const LayoutGlyph& glyph : selection) {
        const double x = glyph.x;
        const double y = glyph.y;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + glyph.width),
               std::max(box.bottom, y + glyph.height)};
    }
    // An empty selection leaves the infinities in place and is refused here too. Callers rely on
    // this for a positive width and height, and for a first glyph to exist.
    if (box.left >= box.right || box.top >= box.bottom) return refuse("Empty selection");
    return box;
}

bool is_one_text_line(std::span<const LayoutGlyph> selection) {
    return std::ranges::all_of(selection, [&](const LayoutGlyph& glyph) {
        return glyph.baseline == selection.front().baseline && !glyph.illustration &&
               !glyph.native_diagram;
    });
}

PointF operator-(PointF to, PointF from) {
    return {to.x - from.x, to.y - from.y};
}

// Positive when v turns clockwise from u on the screen, where y grows downwards: right (1, 0) then
// down (0, 1) gives 1.
double cross(PointF u, PointF v) {
    return u.x * v.y - u.y * v.x;
}

/// Convex, and clockwise on the screen.
bool is_convex(const std::array<PointF, 4>& quad) {
    for (std::size_t index = 0; index < quad.size(); ++index) {
        const PointF corner = quad[(index + 1) % quad.size()];
        const PointF next = quad[(index + 2) % quad.size()];
        // Written as a negated comparison so that NaN fails as well. Corners in a line or doubled
        // give 0, and the opposite winding gives a negative turn. Four clockwise turns of less
        // than half a circle each can only add up to one full circle, so the sides cannot cross.
        if (!(cross(corner - quad[index], next - corner) > kMinCornerTurn)) return false;
    }
    return true;
}

/// Takes the corners of a `width` × `height` rectangle at the origin to those of a convex quad.
Homography rectangle_to_quad(double width, double height, const std::array<PointF, 4>& quad) {
    const auto [p0, p1, p2, p3] = quad;
    const PointF right_side = p1 - p2;
    const PointF bottom_side = p3 - p2;
    // Zero for a parallelogram, which needs no perspective.
    const PointF skew{p0.x - p1.x + p2.x - p3.x, p0.y - p1.y + p2.y - p3.y};
    // The divisor is minus the turn at p2, which convexity keeps away from zero. For (0,0), (4,0),
    // (3,2), (1,2) the skew is (-2, 0), so g is 0 and h is 1: the denominator grows from 1 at the
    // top side to 2 at the bottom.
    const double g = cross(skew, bottom_side) / cross(right_side, bottom_side);
    const double h = cross(right_side, skew) / cross(right_side, bottom_side);
    // The terms solve the unit square; dividing the first column by the width and the second by
    // the height lets it take points in the rectangle's own units.
    return {{(p1.x - p0.x + g * p1.x) / width, (p3.x - p0.x + h * p3.x) / height, p0.x,  //
             (p1.y - p0.y + g * p1.y) / width, (p3.y - p0.y + h * p3.y) / height, p0.y,  //
             g / width, h / height, 1}};
}

/// The major over the minor axis of the ellipse that a small circle at `point` becomes.
double axis_ratio(const Homography& mapping, PointF point) {
    const auto& m = mapping.m;
    const auto [u, v] = mapping.map(point);
    // The Jacobian, but for a factor that the ratio does not depend on.
    const double j11 = m[0] - u * m[6];
    const double j12 = m[1] - u * m[7];
    const double j21 = m[3] - v * m[6];
    const double j22 = m[4] - v * m[7];
    // Half this sum is the larger singular value, and the determinant is the product of both, so
    // the ratio is the larger squared over the determinant. Stretching by 2 across and 1 down
    // gives (3 + 1) / 2 = 2, then 4 / 2 = 2. A zero determinant gives no finite ratio, which the
    // caller refuses.
    const double major = (std::hypot(j11 + j22, j21 - j12) + std::hypot(j11 - j22, j12 + j21)) / 2;
    return major * major / std::abs(j11 * j22 - j21 * j12);
}

}  // namespace

PaperPoint PageView::to_paper(inputs::Point point) const {
    const PaperPoint seen{static_cast<float>(point[0]), static_cast<float>(point[1])};
    return projection == nullptr ? seen : imaging::project_to_paper(*projection, seen);
}

Result<Placement> place_on_natural_line(const PageView& view,
                                        std::span<const LayoutGlyph> selection,
                                        const inputs::NaturalLine& line) {
    const auto [start, end] = TRY(paper_points(view, std::array{line.start, line.end}));
    // Must come before the first glyph is read below: the one-line test accepts an empty
    // selection.
    const Bounds box = TRY(selection_box(selection));
    if (!is_one_text_line(selection)) {
        return refuse(
            "Select text on one original layout baseline for natural_line; place each source line "
            "separately");
    }
    const std::uint8_t percent = line.scale_percent.value_or(100);
    if (percent < kMinLineScale || percent > kMaxLineScale) {
        return refuse("natural_line scale_percent must be 50..200");
    }
    const PointF run = end - start;
    const double available = std::hypot(run.x, run.y);
    if (!(available > 0)) return refuse("Supply two distinct natural_line baseline points");

    const double scale = percent / 100.0;
    const double used = (box.right - box.left) * scale;
    if (available < used) {
        return refuse(fmt::format(
            "Selection needs {:.1f} paper pixels at {}%; only {:.1f} are available. Split the "
            "line, extend the baseline, or choose a smaller uniform scale_percent for the "
            "worksheet.",
            used, percent, available));
    }
    // The scale is folded into the direction. A run of (300, 400) at 50% gives 0.3 and 0.4, so a
    // point 100 to the right of the origin lands 30 right of and 40 below the start.
    const double cos = run.x * scale / available;
    const double sin = run.y * scale / available;
    return Placement{.mapping = {{cos, -sin, start.x, sin, cos, start.y, 0, 0, 1}},
                     .origin = {box.left, static_cast<double>(selection.front().baseline)},
                     .report = NaturalLineReport{percent, used, available}};
}

Result<Placement> place_in_quad(const PageView& view, std::span<const LayoutGlyph> selection,
                                const std::array<inputs::Point, 4>& corners) {
    const std::array<PointF, 4> quad = TRY(paper_points(view, corners));
    // Has to pass before the mapping is solved, which divides by the turn at a corner.
    if (!is_convex(quad)) return refuse("Supply a convex TL, TR, BR, BL quadrilateral");
    const Bounds box = TRY(selection_box(selection));
    const PointF origin{box.left, box.top};
    const Homography mapping = rectangle_to_quad(box.right - box.left, box.bottom - box.top, quad);

    double worst = 1;
    for (const LayoutGlyph& glyph : selection) {
        const double ratio = axis_ratio(mapping, glyph.center() - origin);
        if (!std::isfinite(ratio)) return refuse("Degenerate perspective at glyph center");
        worst = std::max(worst, ratio);
    }
    return Placement{mapping, origin, TargetQuadReport{worst}};
}

Result<> check_perspective_range(const Placement& placement, const LayoutGlyph& glyph,
                                 Adjustment& adjustment) {
    const auto [a, b, c, d, e, f, g, h, one] = placement.mapping.m;
    const PointF center = glyph.center();
    const PointF from_origin = center - placement.origin;
    const double w = placement.mapping.denominator(from_origin);
    if (!std::isfinite(w) || w <= kMinDenominator) {
        return refuse("Selection crosses the perspective horizon");
    }
    const double wx = a * from_origin.x + b * from_origin.y + c;
    const double wy = d * from_origin.x + e * from_origin.y + f;
    // Only whole pixels can go into the move. If a centre at 100 should land at 103.4, dx is 3 and
    // the third term of the warp keeps the remaining 0.4.
    const auto dx = round_to<std::int32_t>(wx / w - center.x);
    const auto dy = round_to<std::int32_t>(wy / w - center.y);

    // The same mapping, from the glyph's centre to its moved centre. What the move rounded off
    // stays in the warp.
    const double x = center.x + dx;
    const double y = center.y + dy;
    const Warp warp{(a - x * g) / w,
                    (b - x * h) / w,
                    (wx - x * w) / w,  //
                    (d - y * g) / w,
                    (e - y * h) / w,
                    (wy - y * w) / w,  //
                    g / w,
                    h / w};
    // The warp is tested by itself before anything is written, so this refusal leaves the
    // adjustment as it came.
    if (!Adjustment{.warp = warp}.is_valid()) {
        return refuse("Perspective exceeds supported coordinates");
    }
    adjustment.dx = dx;
    adjustment.dy = dy;
    // The warp already holds the size and the turn, so the separate values are reset.
    adjustment.scale = 100;
    adjustment.angle = 0;
    adjustment.warp = warp;
    return check_move_range(adjustment);
}

Result<> check_move_range(const Adjustment& adjustment) {
    // Copies just the two offsets into a default adjustment, so that no other field can cause this
    // refusal.
    if (Adjustment{.dx = adjustment.dx, .dy = adjustment.dy}.is_valid()) return {};
    return refuse("Move exceeds the supported layout range");
}

json::Value placement_report_json(const PlacementReport& report) {
    if (const auto* line = std::get_if<NaturalLineReport>(&report)) {
        return {{"mode", "natural_line"},
                {"scale_percent", line->scale_percent},
                {"used_paper_px", line->used_paper_px},
                {"available_paper_px", line->available_paper_px}};
    }
    // With two alternatives in the variant, this must be the second; a third would make std::get
    // throw.
    return {{"mode", "target_quad"},
            {"max_glyph_center_axis_ratio",
             std::get<TargetQuadReport>(report).max_glyph_center_axis_ratio}};
}

}  // namespace talvine::mcp::engine
