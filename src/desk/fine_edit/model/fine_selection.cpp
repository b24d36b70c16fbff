/*
 * Keeps which glyphs of a page are selected and works out what gestures and sliders would make of
 * them. Every way of choosing glyphs ends in `select`, which keeps an ordered list and a set of
 * ids in step. Moves, tilts and corner drags start from the adjustments passed in and return new
 * records. A corner drag takes its frame from `perspectiveFrame`, runs through `corner` and
 * `project`, and is stored by `rememberCorner`, so that `perspectiveFrame` can find the frame
 * again when the same glyphs have the same placement.
 */
#include "desk/fine_edit/model/fine_selection.hpp"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <ranges>

#include "base/numeric.hpp"
#include "desk/fine_edit/model/fine_pose.hpp"
#include "desk/preview/page/contains_point.hpp"

namespace talvine::desk {
namespace {

// One drag puts in two frames, so at least the last 25 drags keep theirs.
constexpr std::size_t kMaxFrames = 50;
constexpr double kLeastCornerMove = 0.000001;

/// A writing line attracts from a quarter of the glyph's height, within these limits.
constexpr double kSnapHeightShare = 0.25;
constexpr double kLeastSnapReach = 3;
constexpr double kMostSnapReach = 12;

/// As much of a move of the span from `low` to `high` as takes it no further off the page.
double keptOnPage(double delta, double low, double high, double pageSide) {
    // The lower limit is at most 0 and the upper at least 0, so a span that already sticks out can
    // stay or come back. From -5 to 20 on a page of 100, the move may be 0 to 80; a span that
    // sticks out on both sides stays put.
    return clamp_to(delta, min_of(-low, 0.0), max_of(pageSide - high, 0.0));
}

// The move is rounded, not the sum, so glyphs given the same `delta` keep their distances until
// one reaches the limit.
int offsetBy(int offset, double delta) {
    return std::clamp(saturating_add(offset, round_to<int>(delta)), -FineAdjustment::kMaxOffset,
                      FineAdjustment::kMaxOffset);
}

// Ids are not compared, so the caller has to pair the records, as `matches` does.
bool samePlacement(const FineAdjustment& a, const FineAdjustment& b) {
    return a.dx == b.dx && a.dy == b.dy && a.scale == b.scale && a.angle == b.angle &&
           a.warp == b.warp;
}

}  // namespace

const FineGlyph* FineSelection::primaryGlyph() const {
    if (empty()) return nullptr;
    // `select` takes ids without looking them up on the page, so the first may not be found here.
    const auto found = std::ranges::find(page_->glyphs, order_.front(), &FineGlyph::id);
    return found == page_->glyphs.end() ? nullptr : &*found;
}

std::vector<const FineGlyph*> FineSelection::glyphs() const {
    std::vector<const FineGlyph*> selected;
    // Going through the page instead of `order_` gives page order and drops ids that the page
    // lacks. The result can thus be shorter than `selectedIds`.
    for (const FineGlyph& glyph : page_->glyphs) {
        if (contains(glyph.id)) selected.push_back(&glyph);
    }
    return selected;
}

void FineSelection::select(const std::vector<std::int64_t>& ids, bool append) {
    if (!append) {
        order_.clear();
        members_.clear();
    }
    for (const std::int64_t id : ids) {
        // An id given twice counts once without `append`; with it, the second occurrence undoes
        // the first.
        if (members_.insert(id).second) {
            order_.push_back(id);
        } else if (append) {
            // List and set must lose the id together, because `empty` asks the one and `contains`
            // the other.
            members_.erase(id);
            std::erase(order_, id);
        }
    }
}

// The ids reach `select` in page order, so in a fresh selection the primary glyph is the first
// match on the page.
void FineSelection::selectWhere(const std::function<bool(const FineGlyph&)>& wanted, bool append) {
    std::vector<std::int64_t> ids;
    for (const FineGlyph& glyph : page_->glyphs) {
        if (wanted(glyph)) ids.push_back(glyph.id);
    }
    select(ids, append);
}

void FineSelection::box(const FineAdjustments& adjustments, const QRectF& area, bool append) {
    selectWhere(
        [&](const FineGlyph& glyph) {
            // The centre of the adjusted glyph decides: a moved glyph is found where it now
            // stands, and one that the box merely grazes is left out.
            return containsPoint(area, FinePose(glyph, adjustments).center());
        },
        append);
}

void FineSelection::lasso(const FineAdjustments& adjustments, const Lasso& path, bool append) {
    selectWhere(
        [&](const FineGlyph& glyph) {
            // A lasso of fewer than three points contains nothing, so without `append` it clears
            // the selection.
            return lassoContains(path, FinePose(glyph, adjustments).center());
        },
        append);
}

void FineSelection::selectSource(SourceRange range) {
    const auto hasSource = [](const FineGlyph& glyph) { return glyph.sourceRange.has_value(); };
    // Without this return nothing would match and the selection would be cleared. That still
    // happens when the page has sources but none of them overlaps the range.
    if (std::ranges::none_of(page_->glyphs, hasSource)) return;
    selectWhere(
        [&](const FineGlyph& glyph) {
            // Ranges that only touch do not overlap: 3 to 5 and 5 to 8 fail, since 5 < 5 is false.
            return hasSource(glyph) && glyph.sourceRange->start < range.end &&
                   range.start < glyph.sourceRange->end;
        },
        false);
}

void FineSelection::selectIllustration(std::int64_t illustration) {
    selectWhere([&](const FineGlyph& glyph) { return glyph.illustration == illustration; }, false);
}

const FineGlyph* FineSelection::hit(const FineAdjustments& adjustments, QPointF point) const {
    // Later glyphs lie on top, so the search runs backwards and stops at the first hit, selected
    // or not.
    for (const FineGlyph& glyph : page_->glyphs | std::views::reverse) {
        if (FinePose(glyph, adjustments).hit(point)) return &glyph;
    }
    return nullptr;
}

std::optional<QRectF> FineSelection::bounds(const FineAdjustments& adjustments) const {
    std::optional<QRectF> all;
    for (const FineGlyph* glyph : glyphs()) {
        // Uniting with a null rectangle gives the other one, so the first glyph's bounds do not
        // get stretched to the origin. With no glyph the result stays unset, which callers take as
        // nothing to do.
        all = all.value_or(QRectF()) | FinePose(*glyph, adjustments).bounds();
    }
    return all;
}

FineChanges FineSelection::change(const FineAdjustments& adjustments, const Edit& edit) const {
    FineChanges changes;
    for (const std::int64_t id : order_) {
        edit(changes.emplace_back(adjustments.of(id)));
    }
    return changes;
}

// Returns the move that puts the selection's first glyph in page order on the nearest line, or
// `dy` if none is in reach. With its baseline at 100, moved by 4 already, a `dy` of 10 aims at
// 114; a line at 120 is 6 away, so a height of 40 (reach 10) gives 16. Needs a selected glyph on
// the page, which `move` checks first.
double FineSelection::snapped(const FineAdjustments& adjustments, double dy) const {
    const FineGlyph& first = *glyphs().front();
    auto nearest = static_cast<double>(first.baseline);
    const double current = nearest + adjustments.of(first.id).dy;
    const double target = current + dy;
    // The lines are baselines without adjustments, the selected glyphs' own included, so a moved
    // glyph can snap back to where it came from.
    for (const FineGlyph& glyph : page_->glyphs) {
        const auto line = static_cast<double>(glyph.baseline);
        if (std::abs(line - target) < std::abs(nearest - target)) nearest = line;
    }
    const double reach = clamp_to(static_cast<double>(first.height) * kSnapHeightShare,
                                  kLeastSnapReach, kMostSnapReach);
    return std::abs(nearest - target) <= reach ? nearest - current : dy;
}

FineChanges FineSelection::move(const FineAdjustments& adjustments, QPointF delta, QSizeF pageSize,
                                bool snap) const {
    const std::optional<QRectF> area = bounds(adjustments);
    if (!area) return {};
    // A purely horizontal move must not be pulled to a line. Snapping comes before the page
    // limits, so these have the last word.
    if (snapToLines && snap && delta.y() != 0) delta.setY(snapped(adjustments, delta.y()));
    const double dx = keptOnPage(delta.x(), area->left(), area->right(), pageSize.width());
    const double dy = keptOnPage(delta.y(), area->top(), area->bottom(), pageSize.height());
    return change(adjustments, [&](FineAdjustment& record) {
        record.dx = offsetBy(record.dx, dx);
        record.dy = offsetBy(record.dy, dy);
    });
}

std::optional<FineChanges> FineSelection::transform(const FineAdjustments& adjustments, int angle,
                                                    int horizontal, int vertical) const {
    const std::optional<QRectF> area = bounds(adjustments);
    // An empty list means no change, whereas none from `project` means refused.
    if (!area || (angle == 0 && horizontal == 0 && vertical == 0)) return FineChanges();
    // At the selection's edge the perspective term then is the percentage itself.
    const auto term = [](int percent, double side) {
        // For 10 percent and a side of 200 this is 0.001, which 100 pixels from the centre makes
        // 0.1.
        return 2.0 * percent / (100 * max_of(side, 1.0));
    };
    const QPointF tilt(term(horizontal, area->width()), term(vertical, area->height()));
    return project(adjustments, fineTiltTransform(area->center(), angle, tilt));
}

std::optional<FineChanges> FineSelection::project(const FineAdjustments& adjustments,
                                                  const FineTransform& transform) const {
    FineChanges changes;
    for (const FineGlyph* glyph : glyphs()) {
        FineAdjustment& record = changes.emplace_back(adjustments.of(glyph->id));
        const FinePose pose(*glyph, record);
        record.warp = composeFineWarp(record.warp, pose.baseCenter(), transform);
        // One glyph that cannot take its warp refuses the whole change, so a selection is never
        // transformed in part.
        if (!pose.fineWarpFits(*record.warp)) return std::nullopt;
    }
    return changes;
}

bool FineSelection::matches(const FinePerspectiveFrame& frame,
                            const FineAdjustments& adjustments) const {
    // Ids do not repeat within a frame, so equal counts and containment prove the same set, in
    // whatever order it was selected.
    return frame.adjustments.size() == order_.size() &&
           std::ranges::all_of(frame.adjustments, [&](const FineAdjustment& then) {
               return contains(then.id) && samePlacement(then, adjustments.of(then.id));
           });
}

std::optional<FinePerspectiveFrame> FineSelection::perspectiveFrame(
    const FineAdjustments& adjustments) const {
    for (const FinePerspectiveFrame& frame : frames_) {
        if (matches(frame, adjustments)) return frame;
    }
    const std::optional<QRectF> area = bounds(adjustments);
    if (!area) return std::nullopt;
    // The edit that does nothing copies the present records, which `matches` compares later.
    return FinePerspectiveFrame{
        {area->topLeft(), area->topRight(), area->bottomRight(), area->bottomLeft()},
        change(adjustments, [](FineAdjustment&) {})};
}

std::optional<FineCornerProjection> FineSelection::corner(const FineAdjustments& adjustments,
                                                          const FinePerspectiveFrame& frame,
                                                          std::size_t index, QPointF delta,
                                                          QSizeF pageSize) const {
    const QPointF start = frame.corners[index];
    // A corner is a span without length, hence the same value for `low` and `high`.
    const QPointF end =
        start + QPointF(keptOnPage(delta.x(), start.x(), start.x(), pageSize.width()),
                        keptOnPage(delta.y(), start.y(), start.y(), pageSize.height()));
    FineQuad corners = frame.corners;
    // A drag that the page's edge stops entirely ends here too, as unmoved and not as refused.
    if (QLineF(start, end).length() < kLeastCornerMove) return FineCornerProjection{corners, {}};

    corners[index] = end;
    const std::optional<FineTransform> reshaping = fineQuadTransform(frame.corners, corners);
    if (!reshaping) return std::nullopt;
    std::optional<FineChanges> changes = project(adjustments, *reshaping);
    if (!changes) return std::nullopt;
    return FineCornerProjection{corners, *std::move(changes)};
}

void FineSelection::rememberCorner(const FinePerspectiveFrame& frame,
                                   const FineCornerProjection& projection) {
    // Erasing first moves a known frame to the front instead of storing it twice; the resize below
    // then drops the oldest.
    std::erase(frames_, frame);
    frames_.insert(frames_.begin(), {projection, frame});
    if (frames_.size() > kMaxFrames) frames_.resize(kMaxFrames);
}

}  // namespace talvine::desk
