/*
 * Exercises the kit's controls and overlays as a user would, through a test window that finds
 * widgets by id or text and sends them pointer and key events. Callbacks record what each control
 * reports, and the checks compare those records, the focus and the visible text. The motion and
 * appearance tests switch reduced motion off on the shared theme first, since the effects they
 * look for depend on it.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QInputMethodEvent>
#include <QTest>

#include "desk/kit/appearance_transition.hpp"
#include "desk/kit/kit.hpp"
#include "support/ui/test_window.hpp"

namespace talvine::desk::kit {
namespace {

using test::TestWindow;

// Setters must stay silent, or an owner that updates a control from its own callback would hear
// its own change again. All six controls report into one list, so the final check covers both the
// values and their order.
TEST(Controls, ReportTheUsersEditsButNotTheirOwnersUpdates) {
    QStringList reports;
    // QVariant turns text, numbers, booleans and indexes into strings, so one generic callback
    // serves every control.
    const auto report = [&reports](const auto& value) { reports << QVariant(value).toString(); };
    const std::vector<Choice> choices{{"One"}, {"Two & three"}};
    TextField* field = textField()->id("field")->onChange(report);
    TextArea* area = textArea()->id("area")->onChange(report);
    Slider* dial = slider(-2, 2, 40)->onChange(report);
    ListRow* toggle = switchRow("Toggle")->onToggle(report);
    ChoiceStrip* segments = segmentedButton(choices)->onChange(report);
    Dropdown* menu = dropdown({{"Neat"}, {"Loose"}})->id("menu")->onChange(report);
    TestWindow window(column(field, area, dial, toggle, segments, menu));

    field->setText("set");
    area->setText("set");
    dial->setNumber(0.5);
    toggle->setOn(true);
    // Ends at index 0 so that the later click on the second segment is a real change.
    segments->setIndex(1)->setIndex(0);
    menu->setIndex(1);
    EXPECT_TRUE(reports.isEmpty());

    window.type("field", "字");
    // Qt's toPlainText turns a no-break space into a plain one; the report must still hold the
    // character as typed.
    window.type("area", "\u00A0");
    // The range of 4 in 40 steps makes a step 0.1, so one key press takes 0.5 to 0.6.
    dial->setFocus();
    window.press(Qt::Key_Right);
    // The switch was set on above, so a click turns it off and reports false.
    window.click("Toggle");
    window.click("Two & three");
    window.click("menu");
    // The menu stands at index 1; Up moves to 0 and Return chooses it.
    window.press(Qt::Key_Up);
    window.press(Qt::Key_Return);
    EXPECT_EQ(reports, QStringList({"字", "\u00A0", "0.6", "false", "1", "0"}));
}

TEST(TextArea, InputMethodPreEditIsNoEdit) {
    int edits = 0;
    TextArea* area = textArea()->onChange([&](const QString&) { ++edits; });
    const TestWindow window(column(area));
    // The event carries composing text but no commit string, so the document's real text has not
    // changed yet.
    QInputMethodEvent composing("ni", {});
    QCoreApplication::sendEvent(area->editor(), &composing);
    EXPECT_EQ(edits, 0);
}

// Typing a wrong value shows no complaint; only validation does. Once the complaint is up, the
// edit that satisfies the validator removes it without another validation. An empty Text means the
// value is valid.
TEST(TextField, ShowsItsComplaintOnValidationAndDropsItOnceMended) {
    TextField* field = textField()->id("size")->validator(
        [](const QString& text) { return text == "12" ? Text() : Text("Wrong"); });
    TestWindow window(column(field));
    window.type("size", "x");
    EXPECT_TRUE(field->errorText().empty());
    EXPECT_FALSE(validateFields(&window));
    EXPECT_EQ(field->errorText(), Text("Wrong"));
    window.type("size", "12");
    EXPECT_TRUE(field->errorText().empty());
}

TEST(TextField, ItsContextMenuActsOnTheSelection) {
    TextField* field = textField()->id("field");
    TestWindow window(column(field));
    window.type("field", "words");
    window.press(Qt::Key_A, Qt::ControlModifier);
    QContextMenuEvent request(QContextMenuEvent::Mouse, {5, 5},
                              field->editor()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(field->editor(), &request);
    window.click("Cut");
    EXPECT_TRUE(field->text().isEmpty());
    // Choosing an entry must hand the focus back to the editor, so that typing can go on.
    EXPECT_TRUE(field->editor()->hasFocus());
}

TEST(Tooltip, ShowsOnTheStageAsPlainTextUntilTheNextKey) {
    Button* button = iconButton(Icon::Close, "<b>Close</b>");
    TestWindow window(column(button));
    QHelpEvent rest(QEvent::ToolTip, {}, {});
    QCoreApplication::sendEvent(button, &rest);
    // The markup must survive as literal characters; read as rich text, the tags would vanish from
    // the name.
    EXPECT_EQ(window.get("tooltip")->accessibleName(), "<b>Close</b>");
    window.press(Qt::Key_A);
    EXPECT_FALSE(window.shows("tooltip"));
}

TEST(Slider, ADragShowsTheBubbleAndEndsWhenTheSliderIsHidden) {
    std::vector<bool> drags;
    Slider* dial = slider(0, 100, 100)
                       ->valueText([](double value) { return QString::number(value); })
                       ->onDrag([&](bool dragging) { drags.push_back(dragging); });
    const TestWindow window(column(gap(50), dial), {248, 200});
    // The last argument leaves the pointer pressed, so the drag is still going on. The window is
    // 248 wide and x 124 is its middle, hence the value 50 out of 100.
    test::drag(dial, {{30, 20}, {124, 20}}, false);
    EXPECT_EQ(window.get("slider-bubble")->accessibleName(), "50");

    dial->hide();
    EXPECT_EQ(drags, std::vector({true, false}));
    EXPECT_FALSE(window.shows("slider-bubble"));
    // Released only after the checks, so the false in the list can only come from hiding the
    // slider.
    test::releasePointer(dial, {});
}

// While the dialog is open, the button below gets no clicks, Escape does nothing because the
// dialog is not dismissible, and Tab cannot leave. After the answer, the focus returns to the
// field that had it before.
TEST(Overlay, KeepsPointerAndFocusInsideAndGivesTheFocusBack) {
    int clicksBelow = 0;
    TextField* below = textField();
    TestWindow window(column(below, textButton("Below")->onClick([&] { ++clicksBelow; })));
    below->setFocus();

    auto* dialog = new Dialog<int>("Question");
    dialog->setDismissible(false);
    dialog->setActions(
        {dialog->cancelButton(), filledButton("Yes")->onClick([=] { dialog->accept(7); })});
    auto answer = dialog->ask(below);
    window.click("Below");
    window.press(Qt::Key_Escape);
    // Four Tabs are more than the dialog's two buttons, so the focus has to wrap round. It ends on
    // Yes, as the answer 7 to the Space key shows.
    for (int i = 0; i < 4; ++i) {
        window.press(Qt::Key_Tab);
        EXPECT_TRUE(dialog->isAncestorOf(window.focusWidget()));
    }
    window.press(Qt::Key_Space);

    // Must be an ASSERT: the next line takes the result straight from the awaiter, outside any
    // coroutine, which is valid only once the answer is ready.
    ASSERT_TRUE(answer.isReady());
    EXPECT_EQ(answer.operator co_await().await_resume(), 7);
    EXPECT_EQ(clicksBelow, 0);
    EXPECT_TRUE(below->editor()->hasFocus());
}

TEST(Overlay, IsDismissedByGoingBackPressingOutsideOrPullingItDown) {
    TestWindow window(new QWidget);
    // Each way looks up its widget when it runs, because every round of the loop opens a new sheet
    // with its own handle.
    const std::function<void()> ways[] = {
        [&] { window.press(Qt::Key_Escape); },
        [&] { window.press(Qt::Key_Left, Qt::AltModifier); },
        [&] {
            test::clickAt(&window, {5, 5});
        },
        [&] {
            test::drag(window.get("sheet-handle"), {{50, 10}, {50, 450}});
        },
    };
    for (const auto& dismiss : ways) {
        auto* sheet = new Sheet<int>;
        sheet->setContent(label("Tools"));
        sheet->setDraggable({0.65, 0.35, 0.9});
        const auto answer = sheet->ask(&window);
        dismiss();
        EXPECT_TRUE(answer.isReady());
        EXPECT_FALSE(window.shows("Tools"));
    }
}

// A pane switch is reversed midway and a dialog is dismissed as soon as it opens. Neither may
// leave a pane shifted, an effect attached or a leftover widget visible. The null entry shows that
// a pane may be missing.
TEST(Motion, SwitchesAndDialogsEndAtRestEvenWhenInterrupted) {
    theme::Theme::instance().setReduceMotion(false);
    QWidget *first = label("First"), *third = label("Third");
    RetainedPaneSwitcher* panes = paneSwitcher({first, nullptr, third});
    TestWindow window(panes, {400, 300});

    panes->setIndex(2);
    EXPECT_GT(third->x(), 0);
    // Long enough for the first switch to get under way, so that the next one interrupts it.
    QTest::qWait(40);
    panes->setIndex(0);
    EXPECT_LE(first->x(), 0);
    auto* dialog = new Dialog<>("Passing");
    dialog->open(&window);
    dialog->dismiss();

    // The graphics effect is removed when the motion ends, so its absence tells when geometry can
    // be checked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !first->graphicsEffect(); }));
    EXPECT_EQ(first->geometry(), panes->rect());
    EXPECT_EQ(window.visibleText(), "First");
}

TEST(Controls, AChapterTitleIsAHeadingToScreenReaders) {
    const TestWindow window(chapterHeading("Title", "Body", nullptr));
    const QAccessibleInterface* title = QAccessible::queryAccessibleInterface(window.get("Title"));
    EXPECT_EQ(title->role(), QAccessible::Heading);
    EXPECT_EQ(title->text(QAccessible::Name), "Title");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window.get("Body"))->role(),
              QAccessible::StaticText);
}

TEST(AppearanceTransition, CoversARealChangeUntilAResizeOrReducedMotion) {
    theme::Theme& look = theme::Theme::instance();
    look.setReduceMotion(false);
    TestWindow window(new QWidget, {200, 100});
    const QWidget* cover = window.findChild<QWidget*>("appearance-transition");
    // The same appearance as before is no change, so nothing is covered.
    look.setAppearance({});
    EXPECT_FALSE(cover->isVisible());

    // Read before the switch, since colors() follows the theme. The cover shows a picture of the
    // old look, so the grabbed pixel is still light although the theme is already dark.
    const QColor lightSurface = colors().surface;
    look.setAppearance({theme::Brightness::Dark});
    EXPECT_EQ(window.grab().toImage().pixelColor(5, 5), lightSurface);
    window.resize(210, 100);
    EXPECT_FALSE(cover->isVisible());

    look.setAppearance({});
    EXPECT_TRUE(cover->isVisible());
    look.setReduceMotion(true);
    EXPECT_FALSE(cover->isVisible());
    // At ratio 2 the picture would be 4000 by 2000, or 8 million pixels; a ratio of 1.414 brings
    // it down to about 4 million.
    EXPECT_NEAR(AppearanceTransition::captureRatio({2000, 1000}, 2), 1.414, 0.001);
}

TEST(AppearanceTransition, EndsWhenOnlyThePixelRatioChanges) {
    struct Cover : AppearanceTransition {
        using AppearanceTransition::AppearanceTransition;
        // Multiplies only the two pixel ratio metrics, so the widget seems to move to a denser
        // screen while its logical size stays the same.
        int metric(PaintDeviceMetric which) const override {
            const bool isRatio = which == PdmDevicePixelRatio || which == PdmDevicePixelRatioScaled;
            return QWidget::metric(which) * (isRatio ? ratio : 1);
        }
        int ratio = 1;
    };
    theme::Theme& look = theme::Theme::instance();
    look.setReduceMotion(false);
    TestWindow window(new QWidget, {200, 100});
    Cover cover(&window);
    // Renders the cover without its window background onto a transparent image. Alpha 255
    // therefore means that the old picture is still painted, and 0 that it is gone.
    const auto coverage = [&] {
        QImage image(cover.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        cover.render(&image, {}, {}, QWidget::DrawChildren);
        return image.pixelColor(5, 5).alpha();
    };
    look.setAppearance({theme::Brightness::Dark});
    EXPECT_EQ(coverage(), 255);
    cover.ratio = 2;
    EXPECT_EQ(coverage(), 0);
    look.setReduceMotion(true);
    // The theme is a singleton that outlives this test, so the default appearance is put back.
    look.setAppearance({});
}

}  // namespace
}  // namespace talvine::desk::kit
