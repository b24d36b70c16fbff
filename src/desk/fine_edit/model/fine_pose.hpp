#pragma once

#include <QRectF>

#include "core/fine_edit/pose.hpp"
#include "desk/models/fine_edits.hpp"
#include "desk/models/ink_page.hpp"

namespace talvine::desk {

/// The adjustment as the rendering library takes it, without its id.
Adjustment toEngineAdjustment(const FineAdjustment& adjustment);

/// One glyph as an adjustment places it, in page pixels. A warp that does not fit is ignored.
class FinePose {
public:
    FinePose(const FineGlyph& glyph, const FineAdjustment& adjustment);
    FinePose(const FineGlyph& glyph, const FineAdjustments& adjustments)
        : FinePose(glyph, adjustments.of(glyph.id)) {}

    /// The centre of the moved box, about which the glyph is scaled, turned and warped.
    QPointF baseCenter() const { return {placement_.center.x, placement_.center.y}; }
    /// Where the warp takes that centre.
    QPointF center() const { return baseCenter() + warpShift_; }
    QRectF bounds() const;
    /// All that drawing the glyph may touch.
    QRectF paintBounds() const { return onPage(placement_.paint_bounds); }

    /// Whether the point is on the glyph's box; without a warp, anywhere in its bounds counts.
    bool hit(QPointF point) const;
    /// Whether the glyph, at this scale and angle, can take the warp: not singular, not blown up,
    /// and clear of the horizon.
    bool fineWarpFits(const FineWarp& warp) const;

    const fine_edit::GlyphPose& placement() const { return placement_; }

private:
    QRectF onPage(const fine_edit::Bounds& local) const;

    QSizeF size_;
    fine_edit::GlyphPose placement_;
    QPointF warpShift_;
};

}  // namespace talvine::desk
