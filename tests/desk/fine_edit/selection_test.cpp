/*
 * Tests the model behind fine editing without a window: selection, drags, lassos and slider
 * ranges. FineSelection knows which glyphs are selected and turns a gesture into change records,
 * but leaves storing them to the caller. Each call therefore receives the current adjustments,
 * with {} for an untouched page, and applied() gathers the returned records into the state for the
 * next call.
 */
#include <gtest/gtest.h>

#include <QLineF>

#include "desk/fine_edit/fine_adjustment_sliders.hpp"
#include "desk/fine_edit/model/fine_drag.hpp"
#include "desk/fine_edit/model/fine_pose.hpp"

namespace talvine::desk {
namespace {

using Ids = std::vector<std::int64_t>;

constexpr QSizeF kPageSize{400, 300};

/// Glyphs 0 and 1 on the line y = 60, and glyph 2 on the line y = 160.
FinePagePtr twoLines() {
    // The glyph centres used throughout are (40, 40), (120, 40) and (40, 140).
    return std::make_shared<FinePage>(FinePage{
        .glyphs = {{.id = 0, .x = 20, .y = 20, .width = 40, .height = 40, .baseline = 60},
                   {.id = 1, .x = 100, .y = 20, .width = 40, .height = 40, .baseline = 60},
                   {.id = 2, .x = 20, .y = 120, .width = 40, .height = 40, .baseline = 160}}});
}

FineAdjustments applied(const FineChanges& changes) {
    FineAdjustments adjustments;
    for (const FineAdjustment& change : changes) {
        adjustments.set(change);
    }
    return adjustments;
}

TEST(FineSelection, AreasSelectByCentreWithoutTheirFarEdgesAndShiftToggles) {
    FineSelection selection(twoLines());
    // The box spans x from 40 to 120. Glyph 0 has its centre on the near edge and is taken; the
    // centre of glyph 1 lies on the far edge and is not.
    selection.box({}, {40, 40, 80, 100}, false);
    EXPECT_EQ(selection.selectedIds(), Ids{0});
    // With the last argument true the area toggles: glyph 0 was selected and drops out, while the
    // others come in.
    selection.box({}, {0, 0, 400, 300}, true);
    EXPECT_EQ(selection.selectedIds(), (Ids{1, 2}));
    // Two points enclose no area, so this lasso replaces the selection with nothing.
    selection.lasso({}, Lasso{QPointF(0, 0), QPointF(400, 300)}, false);
    EXPECT_TRUE(selection.empty());
}

TEST(FineSelection, MovesSnapToNearbyLinesAndStayOnThePage) {
    // Glyph 0 has its baseline at 60. Moved by 91 it is at 151, 9 away from the line at 160, and
    // snaps to a move of 100; moved by 89 it is 11 away and stays. Its box from 20 to 60 limits
    // moves to -20 at the top left, and to 340 and 240 on the page of 400 by 300. Halves round
    // away from zero.
    const struct {
        QPointF delta;
        bool snap;
        QPoint moved;
    } cases[] = {
        {{5, 91}, true, {5, 100}},       {{5, 89}, true, {5, 89}},
        {{5, 91}, false, {5, 91}},       {{0, 9}, true, {0, 0}},
        {{-90, -90}, false, {-20, -20}}, {{900, 900}, false, {340, 240}},
        {{-2.5, 2.5}, false, {-3, 3}},
    };
    FineSelection selection(twoLines());
    selection.select({0});
    for (const auto& [delta, snap, moved] : cases) {
        const FineAdjustment record = selection.move({}, delta, kPageSize, snap).at(0);
        EXPECT_EQ(QPoint(record.dx, record.dy), moved) << delta.x() << ", " << delta.y();
    }
}

TEST(FineSelection, RotatingTurnsEveryGlyphAboutTheCommonCentre) {
    const FinePagePtr page = twoLines();
    FineSelection selection(page);
    selection.select({0, 1});
    // The common centre is (80, 40). A quarter turn clockwise takes glyph 0 from (40, 40) to (80,
    // 0), and glyph 1 from (120, 40) to (80, 80), leaving its old place empty.
    const FineAdjustments turned = applied(*selection.transform({}, 90, 0, 0));

    EXPECT_LT(QLineF(FinePose(page->glyphs[0], turned).center(), {80, 0}).length(), 1e-9);
    EXPECT_EQ(selection.hit(turned, {80, 80}), &page->glyphs[1]);
    EXPECT_EQ(selection.hit(turned, {120, 40}), nullptr);
    // An empty list means there is nothing to change; nullopt means that the transform can't be
    // done.
    EXPECT_EQ(selection.transform({}, 0, 0, 0), FineChanges());
    EXPECT_EQ(selection.transform({}, 0, 95, 0), std::nullopt);
}

TEST(FineSelection, ADraggedCornerTakesTheGlyphAlongAndItsFrameReturnsWithTheState) {
    const FinePagePtr page = twoLines();
    FineSelection selection(page);
    selection.select({0});
    const FinePerspectiveFrame before = *selection.perspectiveFrame({});
    // Corner 2 is the bottom right one, at (60, 60). Pulled to (25, 25) it would lie inside the
    // triangle of the other three corners, so the shape is refused. A zero offset is valid but
    // yields no records.
    EXPECT_EQ(selection.corner({}, before, 2, {-35, -35}, kPageSize), std::nullopt) << "concave";
    EXPECT_TRUE(selection.corner({}, before, 2, {}, kPageSize)->adjustments.empty());

    // Moves the corner from (60, 60) to (80, 70), which the warped glyph's bounds must then reach.
    const FineCornerProjection after = *selection.corner({}, before, 2, {20, 10}, kPageSize);
    FineAdjustments warped = applied(after.adjustments);
    const QPointF reached = FinePose(page->glyphs[0], warped).bounds().bottomRight();
    EXPECT_LT(QLineF(reached, {80, 70}).length(), 1e-9);

    // Ties each frame to the state it belongs to. The later opacity change doesn't alter the
    // shape, so the dragged frame is still found, while the untouched state gives the first frame
    // again.
    selection.rememberCorner(before, after);
    warped = applied(selection.change(warped, [](FineAdjustment& a) { a.opacity = 40; }));
    EXPECT_EQ(selection.perspectiveFrame(warped)->corners, after.corners);
    EXPECT_EQ(selection.perspectiveFrame({})->corners, before.corners);
}

TEST(FineDrag, ThePressDecidesWhatADragIs) {
    using enum FineDragAction;
    // With the Select tool, a press on an unselected glyph also moves, Shift starts a box even on
    // a glyph, and a touch only taps. The Move tool moves from anywhere on the page, by touch too.
    const struct {
        FineTool tool;
        FinePointer press;
        FineDragAction action;
    } cases[] = {
        {FineTool::Select, {.onPage = {30, 130}}, Move},
        {FineTool::Select, {.onPage = {80, 40}}, Move},  // Between the selected glyphs.
        {FineTool::Select, {.onPage = {300, 200}}, Box},
        {FineTool::Select, {.onPage = {30, 30}, .modifiers = Qt::ShiftModifier}, Box},
        {FineTool::Select, {.onPage = {30, 30}, .touch = true}, Tap},
        {FineTool::Move, {.onPage = {300, 200}, .touch = true}, Move},
        {FineTool::Lasso, {.onPage = {30, 30}}, Lasso},
    };
    FineSelection selection(twoLines());
    selection.select({0, 1});
    for (int row = 0; const auto& [tool, press, action] : cases) {
        selection.tool = tool;
        EXPECT_EQ(FineSelectionDrag::begin(selection, {}, press).action, action) << row++;
    }
    // Pressed at the screen's origin: the drag begins at a distance of 4 pixels, and a pointer
    // with another id is ignored however far it goes.
    const FineSelectionDrag drag = FineSelectionDrag::begin(selection, {}, {});
    EXPECT_FALSE(drag.acceptsMove({.onScreen = {3.9, 0}}));
    EXPECT_TRUE(drag.acceptsMove({.onScreen = {4, 0}}));
    EXPECT_FALSE(drag.acceptsMove({.id = 7, .onScreen = {40, 0}}));
}

TEST(Lasso, ThinsWhenFullAndEnclosesItsLargestRectangle) {
    Lasso line;
    // The second point of each pair is 3.9 from the one before, under the minimum distance of 4,
    // and is dropped. The others come to one more than the limit, so the full line is thinned to
    // half before the last is added.
    for (int x = 0; x <= kMaxLassoPoints; ++x) {
        appendLassoPoint(line, {4.0 * x, 0}, 4);
        appendLassoPoint(line, {4.0 * x + 3.9, 0}, 4);
    }
    EXPECT_EQ(line.size(), kMaxLassoPoints / 2 + 1);
    EXPECT_EQ(enclosedRectangle(line), std::nullopt);

    // An L shape: its upright arm of 200 by 640 has a larger area than its flat arm of 640 by 100.
    // As with boxes, the near edge counts as inside and the far edge doesn't.
    const Lasso corner({{0, 0}, {640, 0}, {640, 100}, {200, 100}, {200, 640}, {0, 640}});
    EXPECT_EQ(enclosedRectangle(corner), QRectF(0, 0, 200, 640));
    EXPECT_TRUE(lassoContains(corner, {0, 300}));
    EXPECT_FALSE(lassoContains(corner, {200, 300}));
}

TEST(FineSliders, RangesKeepTheTotalValidAndHoldTheCurrentValue) {
    // Ranges are in tenths of a pixel. From a thickness of 0.5 the slider may add 1.5, for a total
    // of 2.0, but take off no more than 2.0. From a softness of 1.2 it may take off 1.2, down to
    // zero; a current value of -15 widens the range so that the slider can still show it.
    EXPECT_EQ(thicknessRange(0.5, 0), (SliderRange{-20, 15}));
    EXPECT_EQ(thicknessRange(-0.5, 0), (SliderRange{-15, 20}));
    EXPECT_EQ(softnessRange(1.2, 0), (SliderRange{-12, 8}));
    EXPECT_EQ(softnessRange(1.2, -15), (SliderRange{-15, 8}));
    EXPECT_EQ(tenthsText(5) + tenthsText(0) + tenthsText(-3), "+0.5 px0.0 px-0.3 px");
}

}  // namespace
}  // namespace talvine::desk
