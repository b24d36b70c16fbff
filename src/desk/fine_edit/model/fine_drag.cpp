/*
 * Follows one press from begin to finishSelection, or from hit through project for a corner of the
 * perspective frame. The action is settled at the press from the tool, the pointer and what lies
 * under it, and later moves only extend it. The caller sets `moved` itself, after acceptsMove and
 * selectMoveTarget, because both read its earlier value.
 */
#include "desk/fine_edit/model/fine_drag.hpp"

#include <QLineF>

#include "desk/fine_edit/model/fine_pose.hpp"
#include "desk/preview/page/contains_point.hpp"

namespace talvine::desk {
namespace {

// In screen pixels, whatever the zoom.
constexpr double kDragThreshold = 4;
constexpr double kLassoSpacing = 3;
constexpr double kMouseCornerReach = 15;
constexpr double kTouchCornerReach = 22;

// Reads drag.hit and drag.additive, so begin fills those in before it calls this.
FineDragAction actionOf(const FineSelectionDrag& drag, const FineSelection& selection,
                        const FineAdjustments& adjustments) {
    if (selection.tool == FineTool::Move) return FineDragAction::Move;
    if (selection.tool == FineTool::Lasso) return FineDragAction::Lasso;
    if (selection.tool != FineTool::Select) return FineDragAction::Box;
    if (drag.press.touch) return FineDragAction::Tap;

    const std::optional<QRectF> bounds = selection.bounds(adjustments);
    // A press between glyphs still grabs when it falls inside the selection's bounds. Shift turns
    // even a grab into a box.
    const bool grabs = drag.hit || (bounds && containsPoint(*bounds, drag.press.onPage));
    return grabs && !drag.additive ? FineDragAction::Move : FineDragAction::Box;
}

}  // namespace

FineSelectionDrag FineSelectionDrag::begin(const FineSelection& selection,
                                           const FineAdjustments& adjustments,
                                           const FinePointer& press) {
    FineSelectionDrag drag{.press = press,
                           .hit = selection.hit(adjustments, press.onPage),
                           .additive = press.modifiers.testFlag(Qt::ShiftModifier) && !press.touch};
    drag.action = actionOf(drag, selection, adjustments);
    if (drag.action == FineDragAction::Lasso) drag.points << press.onPage;
    return drag;
}

// Once a drag has moved, coming back near the press does not make it a click again. From (100,
// 100), a first move to (102, 102) covers 2.8 pixels and is refused; (103, 103) covers 4.2 and
// passes.
bool FineSelectionDrag::acceptsMove(const FinePointer& pointer) const {
    return pointer.id == press.id &&
           (moved || QLineF(press.onScreen, pointer.onScreen).length() >= kDragThreshold);
}

bool FineSelectionDrag::selectMoveTarget(FineSelection& selection) const {
    if (moved || action != FineDragAction::Move || press.touch || !hit ||
        selection.contains(hit->id))
        return false;
    selection.select({hit->id});
    return true;
}

void FineSelectionDrag::outline(const FinePointer& pointer) {
    if (action == FineDragAction::Box) box = QRectF(press.onPage, pointer.onPage).normalized();
    if (action == FineDragAction::Lasso) {
        // Dividing by the scale keeps the spacing even on screen: at scale 2 it is 1.5 page
        // pixels.
        appendLassoPoint(points, pointer.onPage, kLassoSpacing / pointer.scale);
        path = points;
        path << pointer.onPage;
    }
}

// Without movement this is a click, and a click on nothing passes an empty list. A tap with the
// Move tool leaves the selection alone.
bool FineSelectionDrag::finishSelection(FineSelection& selection,
                                        const FineAdjustments& adjustments, QPointF point) const {
    if (!moved) {
        if (action == FineDragAction::Move && press.touch) return false;
        selection.select(hit ? std::vector{hit->id} : std::vector<std::int64_t>(), additive);
    } else if (action == FineDragAction::Box) {
        selection.box(adjustments, QRectF(press.onPage, point).normalized(), additive);
    } else if (action == FineDragAction::Lasso) {
        selection.lasso(adjustments, Lasso(points) << point, additive);
    } else {
        return false;
    }
    return true;
}

std::optional<FineCornerDrag> FineCornerDrag::hit(
    const FinePointer& press, const std::optional<FinePerspectiveFrame>& frame) {
    if (!frame) return std::nullopt;
    // The reach shrinks to each closer corner found, so the nearest wins, and the later one on a
    // tie.
    double reach = (press.touch ? kTouchCornerReach : kMouseCornerReach) / press.scale;
    std::optional<FineCornerDrag> drag;
    for (std::size_t corner = 0; corner < frame->corners.size(); ++corner) {
        const double distance = QLineF(frame->corners[corner], press.onPage).length();
        if (distance > reach) continue;
        reach = distance;
        drag = FineCornerDrag{.press = press, .corner = corner, .frame = *frame};
    }
    return drag;
}

void FineCornerDrag::project(const FineSelection& selection, const FineAdjustments& adjustments,
                             QPointF point, QSizeF pageSize) {
    auto projection = selection.corner(adjustments, frame, corner, point - press.onPage, pageSize);
    if (projection) last = std::move(projection);
}

}  // namespace talvine::desk
