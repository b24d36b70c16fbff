/*
 * Lays out plain blocks and real controls in windows of exact sizes and checks the resulting
 * geometry to the pixel. Many tests sit right on a threshold and then move one pixel past it, so a
 * rounding or comparison change shows up at once. After a change other than a resize, such as a
 * new title or language, settle lets the pending layout run before anything is measured.
 */
#include <gtest/gtest.h>

#include <QScrollBar>

#include "desk/kit/kit.hpp"
#include "desk/kit/paint.hpp"
#include "desk/l10n/localization.hpp"
#include "support/ui/test_window.hpp"

namespace talvine::desk::kit {
namespace {

using test::settle;
using test::TestWindow;

// An empty canvas with a known natural size, so the expected positions follow from arithmetic
// alone. Width 0 suits blocks that the layout is to stretch.
QWidget* block(int width, int height) {
    return canvas({width, height}, [](QPainter&, const QRectF&) {});
}

TEST(Layout, ExpandedChildrenShareWhatIsLeftAndHiddenOnesTakeNoRoom) {
    QWidget *fixed = block(50, 10), *hidden = block(70, 10), *one = block(0, 10),
            *three = block(0, 10);
    QWidget* body = block(0, 5);
    hidden->hide();
    const TestWindow window(
        column(padding(10), spacing(4),
               row(spacing(5), fixed, hidden, expanded(one), expanded(three, 3)), expanded(body)),
        {480, 200});
    // Padding leaves 460 of the 480. The fixed 50 and two gaps of 5 take 60, and the remaining 400
    // are split 1 to 3 into 100 and 300. The hidden block costs neither its 70 nor a gap. The body
    // starts at 10 + 10 + 4 = 24 and fills the height down to the bottom padding.
    EXPECT_EQ(one->geometry(), QRect(65, 10, 100, 10));
    EXPECT_EQ(three->geometry(), QRect(170, 10, 300, 10));
    EXPECT_EQ(body->geometry(), QRect(10, 24, 460, 166));
}

TEST(Layout, ACrowdedRowWrapsItsTextBeforeItCutsAButton) {
    Label* text = label(QString("words ").repeated(30));
    Button* button = textButton("Close");
    const TestWindow window(column(row(text, button)), {300, 400});
    EXPECT_EQ(button->width(), button->sizeHint().width());
    // The label takes exactly what the button leaves and grows in height instead.
    EXPECT_EQ(text->width() + button->width(), 300);
    EXPECT_GT(text->height(), 3 * type::kBodyMedium.linePixels());
}

TEST(Layout, WrapsGridsAndStackingRowsFollowTheWidth) {
    QWidget *wrapped = block(100, 10), *cell = block(0, 10), *stacked = block(20, 10);
    TestWindow window(column(wrap(spacing(6, 4), block(100, 10), wrapped),
                             grid(columnsFrom(206, 2), spacing(6, 2), block(0, 10), cell),
                             row(stackBelow(206), block(20, 10), stacked)),
                      {206, 300});
    // 206 is the exact fit: two blocks of 100 and a gap of 6. Both thresholds count 206 itself as
    // wide enough.
    EXPECT_EQ(wrapped->pos(), QPoint(106, 0));
    EXPECT_EQ(cell->geometry(), QRect(106, 10, 100, 10));
    EXPECT_EQ(stacked->pos(), QPoint(20, 20));

    window.resizeTo({205, 300});
    // One pixel less breaks all three. The wrap's second line starts at 10 + 4 = 14 and ends at
    // 24, the grid's second row starts at 24 + 10 + 2 = 36 and ends at 46, and the stacked block
    // follows the first one at 56.
    EXPECT_EQ(wrapped->pos(), QPoint(0, 14));
    EXPECT_EQ(cell->geometry(), QRect(0, 36, 205, 10));
    EXPECT_EQ(stacked->pos(), QPoint(0, 56));
}

// The row stacks for two reasons: its width is below the stated 200, or its fields no longer fit
// at their minimum widths. This test is about the second, so its widths stay well above 200.
TEST(Layout, AStackingRowStacksItsFieldsBeforeItCutsTheirLabels) {
    TextField* wide = textField({"Command"});
    TextField* narrow = textField({"A label far longer than its share"});
    const int label = textWidth("A label far longer than its share", type::kBodyLarge);
    EXPECT_GT(narrow->minimumSizeHint().width(), label);

    TestWindow window(column(row(stackBelow(200), expanded(wide, 3), expanded(narrow))),
                      {900, 300});
    EXPECT_EQ(narrow->y(), wide->y());
    EXPECT_GE(narrow->width(), narrow->minimumSizeHint().width());

    // Both fit beside each other at their least, but no more.
    const int least = wide->minimumSizeHint().width() + narrow->minimumSizeHint().width();
    window.resizeTo({least, 300});
    EXPECT_EQ(narrow->y(), wide->y());
    EXPECT_EQ(narrow->width(), narrow->minimumSizeHint().width());

    window.resizeTo({least - 1, 300});
    EXPECT_GT(narrow->y(), wide->y());
    EXPECT_EQ(narrow->width(), least - 1);

    // Stacked, each takes the height it needs, whatever its weight: a helper is not cut.
    narrow->helper({QString("A helper of many words ").repeated(6)});
    settle();
    EXPECT_EQ(wide->height(), wide->heightForWidth(least - 1));
    EXPECT_EQ(narrow->height(), narrow->heightForWidth(least - 1));
}

TEST(Layout, AChangeOfLanguageReachesTextsSizesAndScrollRangesEvenInHiddenPanes) {
    Button* button = iconButton(Icon::Close, {"Close", "关闭"});
    // One short word in one language and 2000 characters in the other, so only the second needs
    // scrolling.
    ScrollView* view =
        scrolling(column(card(column(label({"short", QString("长").repeated(2000)})))));
    RetainedPaneSwitcher* panes = paneSwitcher({view, column(button)});
    const TestWindow window(panes, {300, 200});
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);

    panes->setIndex(1);
    // Switched while the scroll view is in the hidden pane; its old range of 0 must not survive
    // until it is shown again.
    l10n::Localization::instance().toggleLanguage();
    EXPECT_EQ(button->toolTip(), "关闭");
    panes->setIndex(0);
    settle();
    EXPECT_GT(view->verticalScrollBar()->maximum(), 1000);
}

TEST(WorkbenchPanel, HeaderExtraGoesInlineOnlyWhenTheHeaderIsWideEnough) {
    // What the panel takes from the window's width, so the header itself is 569 and then 570 wide.
    // At 569 the extra has a full row to itself; at 570 it shares the title's row and gets 433.
    constexpr int kInsets = 24;
    QWidget *extra = block(40, 20), *body = block(0, 0);
    WorkbenchPanel* frame = panel("Title", Icon::Edit, body);
    frame->setHeaderExtra(extra);
    TestWindow window(frame, {569 + kInsets, 300});
    EXPECT_EQ(extra->width(), 569);

    window.resizeTo({570 + kInsets, 300});
    EXPECT_EQ(extra->width(), 433);
    // A title that the extra would wrap keeps the row to itself.
    frame->setTitle(QString("Title ").repeated(8));
    settle();
    EXPECT_EQ(extra->width(), 570);
    frame->setTitle("Title");
    settle();
    EXPECT_EQ(extra->width(), 433);
    // Larger text needs more room, so the same 570 no longer allows the inline form.
    theme::Theme::instance().setTextScale(1.5);
    settle();
    EXPECT_EQ(extra->width(), 570);

    frame->setBare(true);
    EXPECT_FALSE(window.shows("Title"));
    EXPECT_EQ(body->geometry(), frame->rect());
}

}  // namespace
}  // namespace talvine::desk::kit
