/*
 * Turns a glyph edit request into a checked change and applies it to one glyph at a time. First
 * validate_glyph_adjustment judges the request without any glyph at hand and converts its values
 * to stored units; then check_adjustment_bounds merges the result into a glyph's existing
 * adjustment and tests the outcome on that glyph. The change refers to the request instead of
 * copying it, so the request has to outlive it.
 */
#include "mcp/engine/glyph_change.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "base/numeric.hpp"
#include "mcp/engine/control_mapping.hpp"
#include "mcp/error.hpp"

namespace talvine::mcp::engine::adjustments {
namespace {

using inputs::Nudge;

constexpr std::size_t kMaxIds = 32;
constexpr int kMaxShearDegrees = 20;
constexpr int kMaxTaperPercent = 20;

/// Whether the request sets a value of each glyph, as opposed to placing the selection.
bool sets_glyph_values(const Nudge& request) {
    return request.dx || request.dy || request.scale || request.angle || request.shape ||
           request.opacity || request.opacity_ramp || request.thickness || request.softness ||
           request.color;
}

// Repeated IDs shrink the set and so fail the size comparison: 5, 5, 9 gives a set of two against
// a count of three.
Result<> check_selection(const Nudge& request) {
    const std::size_t count = request.ids.size();
    const std::set distinct(request.ids.begin(), request.ids.end());
    if (distinct.size() != count || count < 1 || count > kMaxIds) {
        return refuse("Choose 1..32 distinct glyph IDs");
    }
    const auto& texts = request.expected_texts;
    if (request.whole_drawing) {
        const bool one_target = request.place_center.has_value() != request.target_quad.has_value();
        if (count != 1 || !one_target || texts || request.natural_line ||
            sets_glyph_values(request)) {
            return refuse(
                "whole_drawing requires one drawing ID and only place_center or target_quad");
        }
    } else if (texts && (texts->size() != count || std::ranges::count(*texts, "") != 0)) {
        return refuse("Supply one nonempty expected text per glyph ID, in the same order");
    }
    return {};
}

void replace_pose_and_opacity(const Nudge& request, Adjustment& adjustment) {
    adjustment.dx = request.dx.value_or(adjustment.dx);
    adjustment.dy = request.dy.value_or(adjustment.dy);
    adjustment.angle = request.angle.value_or(adjustment.angle);
    adjustment.scale = request.scale.value_or(adjustment.scale);
    adjustment.opacity = request.opacity.value_or(adjustment.opacity);
}

// Fields left out of the request keep the defaults of a fresh Adjustment, so the verdict does not
// depend on what a glyph already carries. Limits are inclusive: a top width of 80 or 120 percent
// passes.
bool is_in_range(const Nudge& request) {
    Adjustment probe;
    replace_pose_and_opacity(request, probe);
    const inputs::Shape shape = request.shape.value_or(inputs::Shape{});
    return probe.is_valid() && std::abs(shape.shear_degrees) <= kMaxShearDegrees &&
           std::abs(shape.top_width_percent - 100) <= kMaxTaperPercent;
}

Result<std::optional<std::int8_t>> to_tenths(std::optional<double> pixels) {
    if (!pixels) return std::nullopt;
    if (!controls::is_stroke_spread(*pixels))
        return refuse("Expected -2..2 pixels in steps of 0.1");
    return saturate_cast<std::int8_t>(*pixels * 10);
}

/// Slants a glyph and narrows or widens its top edge, leaving both edges at their heights.
std::optional<Warp> shape_warp(const inputs::Shape& shape, std::int32_t glyph_height) {
    if (shape.shear_degrees == 0 && shape.top_width_percent == 100) return std::nullopt;
    const double height = std::max(glyph_height, 1);
    const double top = shape.top_width_percent / 100.0;
    const double shear = std::tan(shape.shear_degrees * std::numbers::pi / 180);
    // With y measured from the glyph's centre, the divisor 1 + taper * y cancels the first
    // coefficient at the bottom edge and yields the wanted width at the top. For a height of 100
    // and a top of 80 percent, the divisor at y = -50 is about 1.111, and 0.889 / 1.111 gives 0.8.
    const double taper = 2 * (top - 1) / ((1 + top) * height);
    // The division shifts y too, and this offset cancels that at both edges: in the same example
    // it is about -5.56, and (-50 - 5.56) / 1.111 is -50 again.
    const double drop = taper * height * height / 4;
    return Warp{2 * top / (1 + top), shear, shear * drop, 0, 1, drop, 0, taper};
}

// Both sums are computed before either is stored, so an overflow leaves the adjustment as it was.
// The range check follows the store, and its refusal does not undo it.
Result<> add_move(Move move, Adjustment& adjustment) {
    const auto dx = checked_add(adjustment.dx, move.dx);
    const auto dy = checked_add(adjustment.dy, move.dy);
    if (!dx || !dy) return refuse("Position overflow");
    adjustment.dx = *dx;
    adjustment.dy = *dy;
    return check_move_range(adjustment);
}

}  // namespace

Result<GlyphChange> validate_glyph_adjustment(const Nudge& request) {
    TRY(check_selection(request));
    const bool places = request.target_quad || request.natural_line || request.place_center;
    if (!places && !sets_glyph_values(request)) return refuse("Supply at least one adjustment");
    if (!is_in_range(request)) return refuse("Invalid glyph adjustment");

    GlyphChange change{.request = request};
    change.thickness = TRY(to_tenths(request.thickness));
    change.softness = TRY(to_tenths(request.softness));
    if (!Adjustment{.opacity_ramp = request.opacity_ramp}.is_valid()) {
        return refuse(
            "opacity_ramp requires two [height %, opacity %] anchors in 0..100 with increasing "
            "heights");
    }
    if (request.color && *request.color != "inherit") {
        const auto [red, green, blue, alpha] = TRY(controls::parse_ink(*request.color));
        change.color = {red, green, blue};
    }
    return change;
}

// The adjustment is edited in place and tested last, so after a refusal it may hold part of the
// change and the caller must not keep it.
Result<> check_adjustment_bounds(const GlyphChange& change, const Geometry& geometry,
                                 const LayoutGlyph& glyph, Adjustment& adjustment) {
    const Nudge& request = change.request;
    if (const auto* placement = std::get_if<Placement>(&geometry)) {
        TRY(check_perspective_range(*placement, glyph, adjustment));
    }
    if (request.shape) adjustment.warp = shape_warp(*request.shape, glyph.height);
    if (const auto* move = std::get_if<Move>(&geometry)) TRY(add_move(*move, adjustment));
    replace_pose_and_opacity(request, adjustment);

    if (const auto& ramp = request.opacity_ramp) {
        // A ramp that is flat at 100 percent is stored as none, which lets a request remove an
        // earlier ramp; leaving the field out keeps it.
        adjustment.opacity_ramp = is_flat_ramp(*ramp, 100) ? std::nullopt : ramp;
    }
    adjustment.thickness = change.thickness.value_or(adjustment.thickness);
    adjustment.softness = change.softness.value_or(adjustment.softness);
    // Tests the request and not change.color, which is empty both for "inherit" and for a request
    // without a colour. The first clears the glyph's own colour, the second keeps it.
    if (request.color) adjustment.color = change.color;

    if (!test_adjustment(glyph, adjustment)) {
        return refuse("Shape exceeds safe bounds at the requested scale or rotation");
    }
    return {};
}

}  // namespace talvine::mcp::engine::adjustments
