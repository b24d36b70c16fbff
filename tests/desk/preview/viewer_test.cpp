/*
 * Tests the preview of generated pages: turning and zooming by button, mouse, wheel and touch, the
 * full-screen reader, copying, and ink that changes without a new generation. The fixture acts as
 * the preview's owner, recording each requested page and handing it back as the selected one. Its
 * pages are plain red, green and blue, so the colour in the middle tells which page is shown. The
 * later tests generate pages on a desk of their own or call the image and zoom functions directly.
 * Several tests depend on when the event loop runs, so the order of lookups, waits and grabs
 * matters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleHints>
#include <QTest>
#include <QWheelEvent>

#include "desk/kit/chip.hpp"
#include "desk/kit/label.hpp"
#include "desk/preview/current_preview_image.hpp"
#include "desk/preview/page/ink_compositing.hpp"
#include "desk/preview/preview_pager.hpp"
#include "support/desk/preview/preview_desk.hpp"
#include "support/images.hpp"

namespace talvine::desk {
namespace {

using namespace test;

// Sends the steps as one event at the middle of the widget, 120 units to a wheel notch as Qt
// counts them; 30 steps arrive as a single turn of 3600. Positive steps zoom in.
void turnWheel(QWidget* widget, int steps) {
    const QPointF centre = widget->rect().center();
    QWheelEvent event(centre, widget->mapToGlobal(centre), {}, {0, 120 * steps}, {}, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
    settle();
}

int countPixels(const QImage& image, const std::function<bool(QColor)>& wanted) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += wanted(image.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return count;
}

/// Three plain pages, red, green and blue, whose owner follows every request.
class ViewerTest : public testing::Test {
protected:
    ViewerTest() {
        for (const Rgba color :
             {Rgba{255, 0, 0, 255}, Rgba{0, 255, 0, 255}, Rgba{0, 0, 255, 255}}) {
            inputs.pages << pngOf(RgbaImage(210, 297, color));
        }
        inputs.onPageChanged = [this](int page) {
            // The page is stored before the inputs go back, or the panel would be told to stay on
            // the old page.
            requests.push_back(inputs.selectedPage = page);
            panel->setInputs(inputs);
        };
        refresh();
    }

    void refresh() {
        panel->setInputs(inputs);
        waitForPages();
    }

    PreviewPager* pager() {
        // The name belongs to a child of the pager, hence the step to the parent. The cast gives
        // null if the nesting changes.
        return dynamic_cast<PreviewPager*>(window.get("preview-pager")->parentWidget());
    }

    PageView* view() { return pager()->currentView(); }

    QColor shownColor() {
        waitForPages();
        // The pixel is taken from the whole window, not from the view, so something drawn over the
        // page shows up too.
        return window.grab().toImage().pixelColor(view()->mapTo(&window, view()->rect().center()));
    }

    FakeHost host;
    WorkbenchPreviewInputs inputs;
    std::vector<int> requests;
    // Has to be declared before the window, whose initialiser takes it. The constructor body then
    // runs with both in place.
    WorkbenchPreview* panel = new WorkbenchPreview;
    TestWindow window{panel, {800, 700}};
};

TEST_F(ViewerTest, ATransparentPageLiesOnALightGroundInTheDarkTheme) {
    theme::Theme::instance().setAppearance({theme::Brightness::Dark});
    inputs.pages = {pngOf(RgbaImage(210, 297, Rgba{0, 0, 0, 0}))};
    refresh();
    // The page has no colour of its own, so the brightness measured is that of the ground beneath
    // it.
    EXPECT_GT(shownColor().lightness(), 200);
}

TEST_F(ViewerTest, ButtonsAndSwipesTurnPages) {
    EXPECT_FALSE(window.get("preview-previous")->isEnabled());
    window.click("preview-next");
    EXPECT_EQ(shownColor(), QColor(Qt::green));

    drag(view(), {{400, 200}, {380, 200}, {360, 200}});
    EXPECT_EQ(shownColor(), QColor(Qt::green)) << "too short a swipe";
    // The same gesture as before but over 250 pixels instead of 40, which is enough to turn the
    // page. It must not count as a click either, as that would open the reader.
    drag(view(), {{450, 200}, {380, 200}, {200, 200}});
    EXPECT_EQ(shownColor(), QColor(Qt::blue));
    EXPECT_FALSE(window.get("preview-next")->isEnabled() || window.shows("fullscreen-preview"));
    EXPECT_EQ(requests, (std::vector{1, 2}));
}

TEST_F(ViewerTest, TheNextPageIsReadyBeforeItIsTurnedTo) {
    PreviewPager* viewer = pager();
    inputs.selectedPage = 1;
    panel->setInputs(inputs);
    // Grabbed right after the inputs are set, without a wait, so green can appear only if the page
    // was prepared while the first was still showing.
    EXPECT_EQ(viewer->grab().toImage().pixelColor(viewer->rect().center()), QColor(Qt::green));
}

TEST_F(ViewerTest, OneFingerTurnsThePageAndTwoZoomIt) {
    const std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
    // Each call returns a temporary that sends its touch points when the statement ends. Points
    // chained in one statement therefore arrive as one event, as two fingers must.
    const auto fingers = [&] { return QTest::touchEvent(window.windowHandle(), screen.get()); };
    constexpr int kY = 300;
    constexpr int kStep = 25;

    fingers().press(0, {550, kY});
    for (int x = 550 - kStep; x >= 250; x -= kStep) {
        fingers().move(0, {x, kY});
    }
    fingers().release(0, {250, kY});
    EXPECT_EQ(shownColor(), QColor(Qt::green));

    fingers().press(0, {350, kY}).press(1, {450, kY});
    // The fingers start 100 pixels apart and end 400 apart, a fourfold spread, of which the test
    // asks for just more than double.
    for (int reach = 50 + kStep; reach <= 200; reach += kStep) {
        fingers().move(0, {400 - reach, kY}).move(1, {400 + reach, kY});
    }
    fingers().release(0, {200, kY}).release(1, {600, kY});
    settle();
    EXPECT_GT(view()->camera().zoom, 2);
    // The one request comes from the swipe, so the pinch turned no page.
    EXPECT_EQ(requests, std::vector{1});
    EXPECT_FALSE(window.shows("fullscreen-preview"));
}

TEST_F(ViewerTest, AZoomedPageStaysInSightWhenTheWindowShrinks) {
    window.resizeTo({800, 1400});
    turnWheel(view(), 30);
    // Pulls the page up as far as it goes. Unless the shift is limited anew for the smaller
    // window, the middle could then show empty ground instead of red.
    drag(view(), {{300, 1000}, {300, 900}, {300, -3000}});
    window.resizeTo({800, 500});
    EXPECT_EQ(shownColor(), QColor(Qt::red));
}

TEST_F(ViewerTest, AnAnimatedMoveReportsNoPageThatItPasses) {
    // Without animation the pager would not travel past the green page, and there would be nothing
    // to report wrongly.
    theme::Theme::instance().setReduceMotion(false);
    // Beyond the last of three pages, so the preview has to settle on the third, as the label
    // confirms.
    inputs.selectedPage = 9;
    refresh();
    waitUntil([&] { return shownColor() == QColor(Qt::blue); });
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(window.get("preview-page-number")->accessibleName(), "3 / 3");
}

TEST_F(ViewerTest, AZoomedPagePansInsteadOfSwipingUntilItIsFitted) {
    // The fitted page is the smallest size, so zooming out changes nothing; zooming in stops at
    // exactly 5.
    turnWheel(view(), -5);
    EXPECT_EQ(view()->camera(), Camera());
    turnWheel(view(), 30);
    EXPECT_EQ(view()->camera().zoom, 5);

    const double shift = view()->camera().shift.x();
    drag(view(), {{450, 200}, {380, 200}, {200, 200}});
    // The pointer moves from 450 to 200, and the page follows by the full 250, with nothing lost
    // before the drag is recognised.
    EXPECT_EQ(view()->camera().shift.x(), shift - 250);
    EXPECT_TRUE(requests.empty());
    window.click("preview-reset-zoom");
    EXPECT_EQ(view()->camera(), Camera());
    EXPECT_FALSE(window.shows("preview-reset-zoom"));
}

TEST_F(ViewerTest, TheWideLayoutOpensAtTheReadingZoomUntilTheUserFitsThePage) {
    FineInspectorSlot slot;
    // Having a slot for the inspector is what selects the wide layout here.
    inputs.inspectorSlot = &slot;
    refresh();
    EXPECT_NEAR(view()->pageRect().width(), 0.86 * view()->width(), 0.01);
    EXPECT_NEAR(view()->pageRect().top(), 0, 0.01);

    window.click("preview-reset-zoom");
    // A resize would be the occasion to apply the reading zoom again, which must not happen once
    // the user has fitted the page.
    window.resizeTo({900, 700});
    EXPECT_EQ(view()->camera(), Camera());
}

TEST_F(ViewerTest, PagingKeepsTheZoomAndNextStaysUnderThePointer) {
    FineInspectorSlot slot;
    struct Case {
        const char* name;
        FineInspectorSlot* slot;
        std::function<void()> zoom;
    };
    const Case cases[] = {
        {"fitted after the reading zoom", &slot, [&] { window.click("preview-reset-zoom"); }},
        {"zoomed in by the wheel", nullptr, [&] { turnWheel(view(), 6); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The first page is used again as the fourth, which leaves three turns to make from the
        // start.
        inputs.pages = {inputs.pages[0], inputs.pages[1], inputs.pages[2], inputs.pages[0]};
        inputs.selectedPage = 0;
        inputs.inspectorSlot = test.slot;
        refresh();
        // The second case would otherwise start with the three requests of the first.
        requests.clear();
        QWidget* button = window.get("preview-next");
        // Measured once, before zooming, and used for each click, so a button that shifts with the
        // zoom or the page would be missed.
        const QPoint next = button->mapTo(&window, button->rect().center());
        test.zoom();
        const Camera camera = view()->camera();
        for (int page = 1; page < 4; ++page) {
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, next);
            waitForPages();
            ASSERT_EQ(requests.size(), page);
            EXPECT_EQ(window.get("preview-page-number")->accessibleName(), pageNumberText(page, 4));
            EXPECT_EQ(view()->camera(), camera);
        }
    }
}

TEST_F(ViewerTest, TheReaderZoomsWithinItsLimitsAndFollowsOnlyItsOwnPages) {
    // A plain click on the page opens the reader.
    click(view());
    const auto ratio = [&] { return window.get<kit::Label>("reader-zoom-ratio")->text(); };
    for (const auto& [button, limit] :
         {std::pair("reader-zoom-in", "800%"), std::pair("reader-zoom-out", "25%")}) {
        // Relies on the button being disabled at the limit; otherwise the loop would not end.
        while (window.get(button)->isEnabled()) {
            window.click(button);
        }
        EXPECT_EQ(ratio(), limit);
    }
    // The loop above ends at 25%, so the first double click returns to 100% and the second goes on
    // to 250%.
    for (const char* expected : {"100%", "250%"}) {
        QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, {400, 300});
        EXPECT_EQ(ratio(), expected);
    }

    window.click("preview-next");
    // Changes the preview's pages behind the open reader. Its next button then no longer asks the
    // preview to turn, because the page numbers belong to different sets, and the list of requests
    // stays at one.
    inputs.pages.front() = pngOf(RgbaImage(10, 10));
    refresh();
    window.click("preview-next");
    EXPECT_EQ(requests, std::vector{1});
    window.press(Qt::Key_Escape);
    EXPECT_FALSE(window.shows("fullscreen-preview"));
}

TEST_F(ViewerTest, NewPagesReplaceTheOldWithoutABlankFrameEvenInMidFlight) {
    theme::Theme::instance().setReduceMotion(false);
    window.click("expand-preview");
    // Long enough for the opening to start but not to finish, so that Escape reverses it in
    // mid-flight.
    runFor(std::chrono::milliseconds(50));
    window.press(Qt::Key_Escape);

    inputs.pages = {pngOf(RgbaImage(210, 297, kOpaqueBlack))};
    // Looked up first: that runs the event loop, which would let the new page arrive.
    PreviewPager* viewer = pager();
    panel->setInputs(inputs);
    // The new page is not decoded yet, and the old one has to stay until it is.
    EXPECT_EQ(viewer->grab().toImage().pixelColor(viewer->rect().center()), QColor(Qt::red));
    waitUntil([&] { return shownColor() == QColor(Qt::black); });
}

TEST_F(ViewerTest, TheFineEditChipStaysOffWhenFineEditingIsRefused) {
    bool allowed = false;
    // The flag is captured by reference and read at each click, so changing it below changes the
    // next answer without new inputs.
    inputs.onEnterFineEdit = [&allowed]() -> Task<bool> { co_return allowed; };
    refresh();
    const auto chip = [&] { return window.get<kit::Chip>("fine-edit-toggle"); };
    window.click("fine-edit-toggle");
    settle();
    EXPECT_FALSE(chip()->isSelected());
    allowed = true;
    window.click("fine-edit-toggle");
    settle();
    EXPECT_TRUE(chip()->isSelected());
}

TEST_F(ViewerTest, ALongPressOffersToCopyInsteadOfOpeningThePage) {
    // One millisecond makes almost any press a long one, which saves the test from waiting.
    QApplication::styleHints()->setMousePressAndHoldInterval(1);
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, {400, 300});
    waitUntil([&] { return window.shows("copy-preview-image"); });
    // The release that ends a long press must not be taken for a click, which would open the
    // reader.
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, {400, 300});
    EXPECT_FALSE(window.shows("fullscreen-preview"));
}

TEST_F(ViewerTest, CopyingReportsItsOutcomeInPlaceOfTheLastMessage) {
    const auto copy = [&] {
        clickAt(view(), view()->rect().center(), Qt::RightButton);
        window.click("copy-preview-image");
        waitForPages();
    };
    copy();
    EXPECT_EQ(host.copiedPng, inputs.pages.front());
    EXPECT_EQ(window.snacks(), QStringList{"Image copied to clipboard"});
    host.clipboardRefuses = true;
    // The list then holds just the failure, so the new message has replaced the earlier one
    // instead of queuing behind it.
    copy();
    EXPECT_EQ(window.snacks(),
              QStringList{"Could not copy the image. Please retry or use Save image."});
    host.clipboardRefuses = false;

    inputs.pages = {pngOf(RgbaImage(10, 10))};
    // The page has paper but no ink image and cannot be composed. The clipboard accepts again by
    // now, so the message has to come from that failure.
    inputs.inkPages = {std::make_shared<InkPage>(InkPage{.paper = inputs.pages.front()})};
    refresh();
    copy();
    EXPECT_EQ(window.snacks(),
              QStringList{"Could not copy the image. Please retry or use Save image."});
}

TEST(LiveInk, ANewLookShowsWithoutTheEngineAndIsSavedWithTheExif) {
    PreviewDesk desk;
    TestWindow window(nullptr, {700, 900});
    desk.useSmallPages();
    desk.workspace->settings().camera.set("camera_make", "Pinhole");
    desk.present(window, PreviewDesk::Placement::Compact);
    desk.generate("春眠不觉晓");
    // The pointer is compared after the edits; the same object means that no new page was
    // generated.
    const InkPagePtr page = desk.workspace->generation().currentInkPage();

    // Red must exceed green by more than 120, which leaves out black ink and plain paper.
    const auto redPixels = [&](const InkLook& look) {
        desk.workspace->editInk(look);
        waitForPages();
        return countPixels(window.get("preview-pager")->grab().toImage(),
                           [](QColor color) { return color.red() > color.green() + 120; });
    };
    EXPECT_EQ(redPixels({}), 0);
    const int thin = redPixels({.color = 0xFFFF0000});
    EXPECT_GT(thin, 50);
    // Asks for over a quarter more red: with 200 thin pixels, more than 250.
    EXPECT_GT(redPixels({.color = 0xFFFF0000, .thickness = 2}), thin * 5 / 4);
    EXPECT_EQ(desk.workspace->generation().currentInkPage(), page);
    EXPECT_FALSE(window.shows("preview-stale"));

    const QByteArray saved = must(currentPreviewImage(*desk.workspace));
    // A PNG has 8 bytes of signature and a 25 byte header chunk, then 4 bytes of length, so the
    // type of the second chunk stands at 33 + 4 = 37. The Exif data must come directly after the
    // header.
    EXPECT_EQ(saved.mid(37, 4), "eXIf");
    EXPECT_TRUE(saved.contains("Pinhole"));
    // Pure, opaque red in the file shows that the edited ink was saved and not the ink as
    // generated.
    EXPECT_GT(std::ranges::count(must(decodeInkImage(saved)).pixels, Rgba{255, 0, 0, 255}), thin);
}

TEST(FirstPagePreview, SaysThatMorePagesFollowAndHowToSeeThem) {
    PreviewDesk desk;
    TestWindow window(nullptr, {700, 900});
    desk.useSmallPages();
    desk.present(window, PreviewDesk::Placement::Compact);
    const QString poem = "床前明月光，疑是地上霜。举头望明月，低头思故乡。\n";
    const auto shown = [&] {
        return std::pair(window.get("preview-page-number")->accessibleName(),
                         window.shows("preview-more-pages"));
    };

    desk.generate(poem.repeated(3));
    // The plus says that the text runs on past the one page that was made.
    EXPECT_EQ(shown(), std::pair(QString("1 / 1+"), true));
    EXPECT_FALSE(window.get("preview-next")->isEnabled());

    desk.workspace->settings().fullPreview = true;
    desk.generate(poem.repeated(3) + " ");
    EXPECT_FALSE(shown().second);
    // The full count depends on the layout, so the test just asks for more than one page and no
    // plus sign.
    EXPECT_TRUE(shown().first.startsWith("1 / ") && shown().first != "1 / 1")
        << shown().first.toStdString();

    desk.workspace->settings().fullPreview = false;
    // This text fits on one page, so there is no plus although again just the first page was asked
    // for.
    desk.generate("床前明月光");
    EXPECT_EQ(shown(), std::pair(QString("1 / 1"), false));

    // A blur turns the first page into a plain picture, which still says so.
    desk.workspace->settings().pngBlur.mode = PngBlurMode::uniform;
    desk.generate(poem.repeated(3));
    EXPECT_EQ(shown(), std::pair(QString("1 / 1+"), true));
}

TEST(InkCompositing, TranslucentPixelsKeepTheirExactColour) {
    // An alpha of 3 would ruin colours stored multiplied by it: 0x56 is 86, 86 * 3 / 255 rounds to
    // 1, and dividing back gives 85. The ink covers one of the two pixels, and the other must keep
    // its colour despite being fully transparent.
    const auto page = std::make_shared<InkPage>(InkPage{
        .paper = pngOf(RgbaImage(2, 1, {9, 8, 7, 0})), .ink = pngOf(RgbaImage(1, 1, {.a = 3}))});
    const RgbaImage result =
        must(decodeInkImage(must(compositeInkPage(page, {.color = 0xFF123456}))));
    EXPECT_EQ(result.at(0, 0), (Rgba{0x12, 0x34, 0x56, 3}));
    EXPECT_EQ(result.at(1, 0), (Rgba{9, 8, 7, 0}));
}

TEST(ReadingZoom, ScrollsToTheWritingWithinThePage) {
    const QSizeF page(1000, 2000);
    // The page fits at half size and then fills the width of 500, so there is nothing to enlarge.
    EXPECT_EQ(initialPreviewZoom({500, 1000}, page, 300), Camera());
    // Fitted, the page is 500 wide in the middle of 3000, and the zoom stops at 3. Keeping the
    // middle in place takes 1500 - 3 * 1500 = -3000. The writing at 100 lands at 100 / 2 * 3 = 150
    // and is moved up to 24 pixels below the top, hence -126.
    EXPECT_EQ(initialPreviewZoom({3000, 1000}, page, 100), (Camera{{-3000, -126}, 3}));
    // Writing at 1990 would call for -2961, but the enlarged page is 3000 high in a view of 1000,
    // so the shift ends at -2000.
    EXPECT_EQ(initialPreviewZoom({3000, 1000}, page, 1990), (Camera{{-3000, -2000}, 3}));

    const QByteArray png = pngOf(RgbaImage(3, 4));
    EXPECT_EQ(previewPngSize(png), QSizeF(3, 4));
    // Width and height take bytes 16 to 23 of a PNG, so 24 bytes are needed and 23 cut off the end
    // of the height.
    EXPECT_EQ(previewPngSize(png.left(23)), std::nullopt);
}

}  // namespace
}  // namespace talvine::desk
