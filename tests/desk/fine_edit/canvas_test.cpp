/*
 * Drives the fine edit canvas in a window with pointer, key and button input, and checks the
 * adjustments and undo steps that result. Most tests begin with open(), which generates a small
 * two-line page and enters fine editing; until then the canvas pointer is null. Gestures are aimed
 * at glyphs through desk.pointOf(), and undoAll() shows how many history steps they made. The last
 * two tests look at pixels instead: the evenness of rulings on a shrunken page, and the match
 * between the locally composed page and the engine's export.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "desk/kit/slider.hpp"
#include "desk/preview/current_preview_image.hpp"
#include "desk/preview/page/ink_compositing.hpp"
#include "support/desk/preview/preview_desk.hpp"
#include "support/desk/ruling_darkness.hpp"
#include "support/images.hpp"
#include "support/run_tool.hpp"

namespace talvine::desk {
namespace {

using namespace test;

class FineCanvasTest : public testing::Test {
protected:
    void open(PreviewDesk::Placement placement = PreviewDesk::Placement::Compact) {
        // Has to come before generate(), which lays the text out on the page size in force.
        desk.useSmallPages();
        desk.present(window, placement);
        desk.generate("春眠不觉晓\n处处闻啼鸟");
        canvas = desk.enterFineEdit();
    }

    /// Undoes everything, and tells how many steps that took.
    int undoAll() {
        int steps = 0;
        for (; desk.workspace->canFineUndo(); ++steps) {
            desk.workspace->stepFineHistory(false);
        }
        settle();
        return steps;
    }

    // The argument is a position in the page's glyph list; adjustments are looked up by the id
    // found there.
    FineAdjustment adjustmentOf(std::size_t glyph) {
        return desk.adjustments().of(desk.finePage().glyphs[glyph].id);
    }

    // Presses the slider's middle and moves 12 pixels to the right in two steps. With release set
    // to false the drag is left open, as a draft.
    void dragSlider(const QString& id, bool release = true) {
        QWidget* slider = window.get(id);
        const QPoint middle = slider->rect().center();
        drag(slider, {middle, middle + QPoint(6, 0), middle + QPoint(12, 0)}, release);
    }

    // Declared before the window and so destroyed after it, because the window shows this desk's
    // contents.
    PreviewDesk desk;
    TestWindow window{nullptr, {1000, 900}};
    PageView* canvas = nullptr;
};

TEST_F(FineCanvasTest, ADragShowsADraftAndCommitsOnceOnRelease) {
    open();
    clickAt(canvas, desk.pointOf(0));
    const QPoint start = desk.pointOf(0);
    // Taken after the click, so the selection marks are in this picture too and it can be compared
    // with the one after undoing.
    const QImage before = canvas->grab().toImage();
    drag(canvas, {start, start + QPoint(20, 100), start + QPoint(30, 200)}, false);
    EXPECT_TRUE(desk.adjustments().empty());
    EXPECT_NE(canvas->grab().toImage(), before);

    // The release point counts, not the last move: 40 screen pixels, divided by the screen scale,
    // give the distance on the page. At a scale of 0.5 that would be 80. The tolerance of 1 allows
    // for rounding to whole units.
    releasePointer(canvas, start + QPoint(40, 200));
    EXPECT_NEAR(adjustmentOf(0).dx, 40 / canvas->screenScale(), 1);
    EXPECT_EQ(undoAll(), 1);
    // Undoing changes the adjustments at once, but the comparison has to wait until the pages are
    // drawn again.
    waitForPages();
    EXPECT_EQ(canvas->grab().toImage(), before);
}

TEST_F(FineCanvasTest, DraggingAnUnselectedGlyphTakesItAlongOnAPageThatStaysPut) {
    open();
    const QRectF page = canvas->pageRect();
    const QPoint start = desk.pointOf(1);
    drag(canvas, {start, start + QPoint(30, 0)}, false);
    // Checked while the pointer is still down, since a press that panned the canvas would shift
    // the page rectangle.
    EXPECT_EQ(canvas->pageRect(), page);
    releasePointer(canvas, start + QPoint(30, 0));
    EXPECT_TRUE(window.shows("1 selected"));
    EXPECT_GT(adjustmentOf(1).dx, 0);
}

TEST_F(FineCanvasTest, LassoThenCornerDragIsOneStep) {
    open();
    window.click("Lasso");
    const QPoint first = desk.pointOf(0);
    const QPoint second = desk.pointOf(1);
    // The loop runs around the centres of both glyphs with a margin of 9 by 12 pixels. Selecting
    // alone must not add an undo step.
    drag(canvas, {first + QPoint(-9, -12), second + QPoint(9, -12), second + QPoint(9, 12),
                  first + QPoint(-9, 12)});
    EXPECT_TRUE(window.shows("2 selected"));
    EXPECT_FALSE(desk.workspace->canFineUndo());

    window.click("Corner perspective");
    // The handle to drag is the bottom right corner of the box around both glyphs, computed on the
    // page and then mapped to the screen.
    QRectF bounds;
    for (const FineGlyph& glyph : std::span(desk.finePage().glyphs).first(2)) {
        bounds |= QRect(glyph.x, glyph.y, glyph.width, glyph.height);
    }
    const QPoint corner = canvas->pageTransform().map(bounds.bottomRight()).toPoint();
    drag(canvas, {corner, corner + QPoint(4, 4), corner + QPoint(10, 8)});
    EXPECT_TRUE(adjustmentOf(0).warp && adjustmentOf(1).warp);

    // The arrow key adds no step while the perspective tool is active, which is why undoAll()
    // below still finds just the corner drag.
    window.press(Qt::Key_Right);
    window.press(Qt::Key_Escape);
    EXPECT_TRUE(window.shows("2 selected")) << "Escape first leaves the perspective tool";
    EXPECT_EQ(undoAll(), 1);
}

TEST_F(FineCanvasTest, SlidersCommitOnReleaseAndOnEveryKey) {
    open();
    desk.selectInEditor({1, 3});
    EXPECT_TRUE(window.shows("2 selected"));
    // With two glyphs selected, "fine-transform-angle" is offered and the "fine-angle" control is
    // not.
    EXPECT_FALSE(window.shows("fine-angle"));

    for (const char* id : {"fine-scale", "fine-transform-angle", "fine-thickness"}) {
        dragSlider(id);
        EXPECT_EQ(desk.adjustments().size(), 2U) << id;
        // The transform angle is relative to the current state, so its slider goes back to 0 after
        // a release instead of keeping the value. Undoing then gives the next slider an unadjusted
        // page.
        EXPECT_EQ(window.get<kit::Slider>("fine-transform-angle")->number(), 0);
        EXPECT_EQ(undoAll(), 1) << id;
    }
    window.get("fine-opacity")->setFocus();
    // Two key presses lower the opacity from 100 to 98 and are not merged: each has its own undo
    // step.
    window.press(Qt::Key_Left);
    window.press(Qt::Key_Left);
    EXPECT_EQ(adjustmentOf(1).opacity, 98);
    EXPECT_EQ(undoAll(), 2);
}

TEST_F(FineCanvasTest, EveryArrowKeyIsAStepAndFiftyAreKept) {
    open();
    clickAt(canvas, desk.pointOf(2));
    // Shift makes the arrow move by 10. With the 50 presses that follow there are 51 steps, one
    // more than is kept, so this oldest one can't be undone. Undo gives dx 49, redo gives 50
    // again, and undoing everything takes 50 steps and leaves the offset at (0, 10).
    window.press(Qt::Key_Down, Qt::ShiftModifier);
    for (int press = 0; press < 50; ++press) {
        window.press(Qt::Key_Right);
    }
    window.press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(adjustmentOf(2).dx, 49);
    window.press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(undoAll(), 50);
    EXPECT_EQ(QPoint(adjustmentOf(2).dx, adjustmentOf(2).dy), QPoint(0, 10));
}

TEST_F(FineCanvasTest, DockedInspectorRecoloursResetsAndCloses) {
    open(PreviewDesk::Placement::Docked);
    EXPECT_GT(canvas->camera().zoom, 1) << "opens at the reading zoom";
    clickAt(canvas, desk.pointOf(0));

    // The check at the top of the second pass proves that "Cancel" stored nothing; only the apply
    // button leaves a colour behind.
    for (const char* answer : {"Cancel", "fine-color-apply"}) {
        EXPECT_TRUE(desk.adjustments().empty());
        window.click("fine-color");
        window.click("Red");
        window.click(answer);
    }
    EXPECT_EQ(adjustmentOf(0).color, 0xFFB40000);
    window.click("fine-reset");
    EXPECT_TRUE(desk.adjustments().empty());

    window.click("fine-fit-page");
    // A default Camera stands for the whole page fitted into view.
    EXPECT_EQ(canvas->camera(), Camera());
    window.click("Close");
    EXPECT_FALSE(window.shows("fine-scale"));
}

TEST_F(FineCanvasTest, ZoomIsLimitedAndKeepsItsSpotAroundFullScreen) {
    open();
    // The page already fits, so zooming out further changes nothing. Eight presses of "Zoom in"
    // then end at the upper limit of 4.
    window.click("Zoom out");
    EXPECT_EQ(canvas->camera(), Camera());
    for (int press = 0; press < 8; ++press) {
        window.click("Zoom in");
    }
    EXPECT_EQ(canvas->camera().zoom, 4);

    // The centre of the viewport in page coordinates. Unlike a screen position, it can be compared
    // between the window and full screen, where the viewport differs; rounding to whole units
    // absorbs tiny deviations.
    const auto viewedSpot = [&] {
        return canvas->pageTransform().inverted().map(canvas->viewportCentre()).toPoint();
    };
    window.click("Pan canvas");
    // Pulling the page down brings a higher spot, with a smaller y, into the centre. This makes
    // sure the view has really moved before full screen is tried.
    drag(canvas, {{200, 200}, {260, 300}});
    const QPoint spot = viewedSpot();
    EXPECT_LT(spot.y(), 440);
    window.click("fullscreen-fine-edit");
    EXPECT_EQ(viewedSpot(), spot);
    EXPECT_FALSE(window.get("fullscreen-fine-tool-move")->isEnabled());
    window.click("exit-fullscreen-fine-edit");
    EXPECT_EQ(viewedSpot(), spot);
}

TEST_F(FineCanvasTest, AStalePreviewIsReadOnly) {
    open();
    desk.type("别的文字");
    settle();
    // The old page and its glyphs are still shown, so on a current preview this same drag would
    // move a glyph.
    const QPoint start = desk.pointOf(0);
    drag(canvas, {start, start + QPoint(40, 40)});
    EXPECT_TRUE(desk.adjustments().empty());
    EXPECT_TRUE(window.shows("preview-stale") && window.shows("expand-preview"));
    EXPECT_FALSE(window.shows("fine-undo") || window.shows("fullscreen-fine-edit"));
}

// The canvas shows a whole page four to five times smaller than it is; every row of a thin
// ruling must count in the average, so that no ruling comes out paler than the others.
TEST_F(FineCanvasTest, AShrunkenPageKeepsEveryRulingAsDarkAsTheOthers) {
    // open() would switch to small pages; this test needs the larger default page, so that the
    // canvas has to shrink it to less than 0.3 of its width.
    desk.present(window, PreviewDesk::Placement::Compact);
    desk.generate("春眠不觉晓");
    canvas = desk.enterFineEdit();
    const RgbaImage paper =
        must(decodeInkImage(desk.workspace->generation().currentInkPage()->paper));
    // The lowest edge of any glyph, in page units. Darkness is measured below it, where no ink can
    // be mistaken for a ruling.
    int textBottom = 0;
    for (const FineGlyph& glyph : desk.finePage().glyphs) {
        textBottom = std::max<int>(textBottom, glyph.y + glyph.height);
    }

    // Each window size gives another shrink factor, so the rulings fall on the screen pixels
    // differently each time.
    for (const QSize size : {QSize(900, 800), QSize(1000, 900), QSize(1100, 1000)}) {
        SCOPED_TRACE(size.width());
        window.resizeTo(size);
        waitForPages();
        const QImage shot = canvas->grab().toImage();
        const QRectF page = canvas->pageRect();
        ASSERT_LT(page.width() / paper.width, 0.3);

        // Below the text, only the paper shows.
        const int below = qRound(canvas->pageTransform().map(QPointF(0, textBottom)).y()) + 4;
        const std::vector<double> darkness =
            rulingDarkness(shot, page, QRect(0, below, shot.width(), shot.height() - below), paper);
        // Must hold before minmax(), which needs a range that isn't empty.
        ASSERT_GT(darkness.size(), 10);
        const auto [palest, darkest] = std::ranges::minmax(darkness);
        // If the darkest ruling measures 100, the palest has to stay above 95.
        EXPECT_GT(palest, 0.95 * darkest) << "palest " << palest << ", darkest " << darkest;
    }
}

TEST_F(FineCanvasTest, TheLocalPageMatchesTheEnginesExport) {
    open();
    const auto id = [&](std::size_t glyph) { return desk.finePage().glyphs[glyph].id; };
    // The records spread the adjustable fields over five glyphs, so that a difference in any of
    // them between the local page and the engine's shows up in one comparison.
    const FineAdjustment edits[] = {
        {.id = id(0), .dx = 31, .dy = 240},
        {.id = id(1), .scale = 170, .angle = -25, .thickness = 7},
        {.id = id(2), .warp = FineWarp{1.1, 0.2, 4, -0.1, 0.9, -6, 0.002, 0.001}},
        {.id = id(3), .opacity = 60, .softness = 12, .color = 0xFFB40000},
        {.id = id(4), .opacityRamp = FineOpacityRamp{10, 100, 90, 20}},
    };
    desk.workspace->applyFineEdits(desk.finePage(), edits);
    // Changes the look of the ink in general, on top of the edits; the glyph with its own colour
    // must keep it in both renderings.
    desk.workspace->editInk(
        {.color = 0xFF003399, .opacity = 80, .softness = 0.3, .thickness = -0.4});
    const RgbaImage local = must(decodeInkImage(must(currentPreviewImage(*desk.workspace))));

    ASSERT_TRUE(finish(desk.workspace->generate({.preview = false})));
    const QString archive = desk.path() + "/pages.zip";
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*desk.workspace->generation().exportBytes());
    // Closing writes out buffered data, which unzip needs to find a complete archive.
    file.close();
    const std::string exported = run_tool({"unzip", "-p", archive.toStdString(), "*.png"});
    // The two renderings may differ by one level at most, which leaves room for rounding only.
    EXPECT_LE(max_difference(local, must(decodeInkImage(QByteArray::fromStdString(exported)))), 1);
}

}  // namespace
}  // namespace talvine::desk
