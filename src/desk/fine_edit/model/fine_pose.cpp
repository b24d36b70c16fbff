/*
 * Converts an adjustment to the engine's number types and uses it to place one glyph. The
 * constructor has the engine compute the placement once, and the other methods only read it. The
 * engine's bounds and warps are relative to the centre of the moved box, so page points are
 * shifted by baseCenter on the way in and out.
 */
#include "desk/fine_edit/model/fine_pose.hpp"

#include <algorithm>
#include <cmath>

#include "base/numeric.hpp"
#include "desk/preview/page/contains_point.hpp"
#include "desk/preview/page/ink_compositing.hpp"

namespace talvine::desk {

Adjustment toEngineAdjustment(const FineAdjustment& adjustment) {
    // Out-of-range values are clamped instead of wrapping: an angle of 200 becomes 127, not -56.
    const auto percent = [](int value) { return saturate_cast<std::uint8_t>(value); };
    Adjustment converted{.dx = adjustment.dx,
                         .dy = adjustment.dy,
                         .scale = percent(adjustment.scale),
                         .angle = saturate_cast<std::int8_t>(adjustment.angle),
                         .opacity = percent(adjustment.opacity),
                         .thickness = saturate_cast<std::int8_t>(adjustment.thickness),
                         .softness = saturate_cast<std::int8_t>(adjustment.softness),
                         .warp = adjustment.warp};
    if (const auto& ramp = adjustment.opacityRamp) {
        converted.opacity_ramp = OpacityRamp{
            {{percent(ramp->start), percent(ramp->from)}, {percent(ramp->end), percent(ramp->to)}}};
    }
    if (adjustment.color) {
        const Rgba color = toRgba(*adjustment.color);
        converted.color = {color.r, color.g, color.b};
    }
    return converted;
}

FinePose::FinePose(const FineGlyph& glyph, const FineAdjustment& adjustment) {
    const auto width = saturate_cast<std::uint32_t>(glyph.width);
    const auto height = saturate_cast<std::uint32_t>(glyph.height);
    size_ = QSizeF(width, height);
    placement_ = fine_edit::pose_glyph(saturate_cast<std::int32_t>(glyph.x),
                                       saturate_cast<std::int32_t>(glyph.y), width, height,
                                       toEngineAdjustment(adjustment));
    // Tests the placement's warp, not the adjustment's, because a warp that does not fit is left
    // out there. Mapping the origin tells how far the warp carries the centre.
    if (placement_.warp) {
        const auto [x, y] = fine_edit::Homography::from_warp(*adjustment.warp).map({});
        warpShift_ = {x, y};
    }
}

QRectF FinePose::bounds() const {
    return onPage(placement_.warp ? placement_.warp->bounds
                                  : placement_.turn.bounds(size_.width(), size_.height()));
}

bool FinePose::hit(QPointF point) const {
    if (!containsPoint(bounds(), point)) return false;
    if (!placement_.warp) return true;
    // Undoes the warp and then the turn, the reverse of how they were applied, and compares with
    // the unscaled box: a 40 by 20 glyph takes x within 20 and y within 10 of its centre.
    const QPointF offset = point - baseCenter();
    const auto [x, y] =
        placement_.turn.undo(placement_.warp->inverse.map({offset.x(), offset.y()}));
    return std::abs(x) <= size_.width() / 2 && std::abs(y) <= size_.height() / 2;
}

// Checks the entries first, so that warp_quad gets none beyond the limit; NaN fails the comparison
// too.
bool FinePose::fineWarpFits(const FineWarp& warp) const {
    const auto inRange = [](double entry) { return std::abs(entry) <= FineAdjustment::kMaxOffset; };
    return std::ranges::all_of(warp, inRange) &&
           fine_edit::warp_quad(warp, size_.width(), size_.height(), placement_.turn);
}

QRectF FinePose::onPage(const fine_edit::Bounds& local) const {
    return QRectF(QPointF(local.left, local.top), QPointF(local.right, local.bottom))
        .translated(baseCenter());
}

}  // namespace talvine::desk
