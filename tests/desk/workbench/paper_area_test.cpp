/*
 * Checks how an area marked on a paper picture becomes margins and line spacing. The first test
 * calls the calculation directly, the second drives the selection with pointer positions and a
 * scale, and the last goes through the dialog with real drags. Positions given to the selection
 * are in shown pixels and areas in picture pixels, so at a scale of 0.1 a point counts ten times
 * as far.
 */
#include "desk/workbench/paper_area/paper_area.hpp"

#include "desk/kit/text_field.hpp"
#include "desk/workbench/workbench_fixture.hpp"

namespace talvine::test {
namespace {

using namespace desk;

constexpr QSize kPicture(2481, 3507);

const Fields kSettings{{"line_spacing", "100"},
                       {"left_margin", "150"},
                       {"right_margin", "150"},
                       {"top_margin", "150"},
                       {"bottom_margin", "150"}};

QRectF between(double left, double top, double right, double bottom) {
    return {QPointF(left, top), QPointF(right, bottom)};
}

TEST(PaperArea, TurnsAnAreaIntoMarginsOrRefusesIt) {
    struct Case {
        QRectF area;
        int rows;
        bool lasso;
        /// Left, right, top, bottom and line spacing; empty when refused.
        std::vector<int> expected;
    };
    // In the first case 32 rows have 31 gaps in 3082 pixels, so the spacing is 99 and the top
    // margin 250 - 99 = 151. A lasso marks the outer edge instead, so its top of 400.2 is just
    // rounded up to 401. The refused ones have a single row, rows under 7 pixels apart, a top
    // margin of 90 - 100 = -10, and an area 7 pixels wide.
    const Case cases[] = {
        {between(150, 250, 2331, 3332), 32, false, {150, 150, 151, 163, 99}},
        {between(200.4, 400.2, 2200.7, 3000.9), 25, true, {201, 281, 401, 530, 102}},
        {between(150, 250, 2331, 3332), 1, false, {}},
        {between(150, 250, 2331, 3332), 450, false, {}},
        {between(150, 90, 2331, 1090), 11, false, {}},
        {between(150, 250, 157, 1250), 11, false, {}},
    };
    for (const Case& each : cases) {
        std::vector<int> actual;
        if (const auto found = paperAreaLayout(each.area, kPicture, each.rows, each.lasso)) {
            actual = {found->left, found->right, found->top, found->bottom, found->lineSpacing};
        }
        EXPECT_EQ(actual, each.expected) << each.rows;
    }
}

TEST(PaperArea, APressNearACornerMovesItAndACancelTakesTheDragBack) {
    PaperAreaSelection selection(kPicture, kSettings);
    // The area is derived from the settings: the right edge is 2481 - 150 = 2331, and the first
    // line lies one spacing below the top margin, at 250.
    EXPECT_EQ(selection.writingArea(), between(150, 250, 2331, 3332));
    EXPECT_EQ(selection.suggestedRows(), "32");

    // The lower right corner is shown at about (233, 333), close enough to be caught. Moving it to
    // (900, 200) means (9000, 2000) in the picture, and x is held at the picture's width of 2481.
    selection.press({225, 325}, 0.1);
    selection.move({900, 200}, 0.1);
    selection.release({900, 200}, 0.1);
    EXPECT_EQ(selection.writingArea(), between(150, 250, 2481, 2000));

    // No corner is near, so this starts a new area at (1000, 1000). Dragging left and down to
    // (500, 1500) still gives an area with its edges in order.
    selection.press({100, 100}, 0.1);
    selection.move({50, 150}, 0.1);
    EXPECT_EQ(selection.writingArea(), between(500, 1000, 1000, 1500));
    selection.cancel();
    EXPECT_EQ(selection.writingArea(), between(150, 250, 2481, 2000));
}

using PaperAreaDialog = WorkbenchFixture<>;

TEST_F(PaperAreaDialog, SuggestsRowsUntilTheUserTypesSome) {
    workspace->setBackground(Upload("paper.png", blankPng(600, 800)));
    workspace->edit();
    window.click("workspace-tool-paper");
    window.click("adjust-paper-area");
    const auto rows = [&] { return window.get<kit::TextField>("paper-area-rows")->text(); };
    const QList<QPoint> outline{{50, 50}, {250, 50}, {250, 350}, {50, 350}};

    window.click("Lasso");
    EXPECT_EQ(rows(), "");
    EXPECT_FALSE(enabled("paper-area-apply"));
    drag(window.get("paper-area-image"), outline);
    EXPECT_NE(rows(), "");

    // A typed number belongs to the user, so drawing the same outline again must not replace 12
    // with a suggestion.
    window.type("paper-area-rows", "12");
    drag(window.get("paper-area-image"), outline);
    EXPECT_EQ(rows(), "12");
    window.click("paper-area-apply");
    // The spacing is in picture pixels. The outline is 300 shown pixels high, which over 12 rows
    // would give no more than 25.
    EXPECT_EQ(workspace->settings().values.value("line_spacing"), "48");

    // A picture only 15 pixels high cannot be used for this, so the click ends in a message
    // instead of the dialog.
    workspace->setBackground(Upload("sliver.png", blankPng(600, 15)));
    window.click("adjust-paper-area");
    EXPECT_EQ(window.snacks().back(), "Could not open this paper image. Upload it again.");
}

}  // namespace
}  // namespace talvine::test
