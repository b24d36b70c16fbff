/*
 * Measures whether the labels and the masthead's buttons of the workspace fit at a range of window
 * sizes, in both languages and, for the masthead, in both themes. A widget's box and its visible
 * part are first brought into window coordinates; the label check and the button check build on
 * that and give a reason as text, which a failing test then prints. Each test keeps one window and
 * changes it in place, so a layout is reached from the one before it and not from a fresh start.
 */
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <algorithm>
#include <map>

#include "desk/l10n/localization.hpp"
#include "desk/theme/theme.hpp"
#include "desk/workbench/frame/masthead.hpp"
#include "desk/workbench/workbench_fixture.hpp"

namespace talvine::test {
namespace {

using namespace desk;

// Both rectangles use the same coordinates, so they are equal when no parent clips the widget, and
// `shown` is empty when nothing of it is left.
struct Place {
    QRect box;
    /// What the parents leave of the box.
    QRect shown;
};

/// Where a widget lies in its window.
Place placeInWindow(const QWidget& shown) {
    // Starts in the widget's own coordinates. A 100 × 20 label at (10, 90) in a 200 × 100 parent
    // ends with a box 20 high and a shown part 10 high.
    Place place{shown.rect(), shown.rect()};
    for (const QWidget* widget = &shown; widget->parentWidget() != nullptr;
         widget = widget->parentWidget()) {
        // Both move into the parent's coordinates before the cut, since the parent's `rect()` is
        // given in those. The topmost widget's own position, which is its place on the screen, is
        // not added.
        place.box.translate(widget->pos());
        place.shown.translate(widget->pos());
        place.shown &= widget->parentWidget()->rect();
    }
    return place;
}

/// Why a shown label does not show all its text, or nothing when it does.
QString cut(const QLabel& label) {
    // A wrapping label's height depends on the width it was given, so its size hint, which assumes
    // a width of its own choice, would be the wrong measure.
    const int needed =
        label.hasHeightForWidth() ? label.heightForWidth(label.width()) : label.sizeHint().height();
    if (label.height() < needed) {
        return QString("is %1 high and needs %2").arg(label.height()).arg(needed);
    }
    // A label that wraps may be narrower than its hint, as it pays for that in height, which is
    // checked above.
    if (!label.wordWrap() && !label.hasHeightForWidth() && label.width() < label.sizeHint().width())
        return QString("is %1 wide and needs %2").arg(label.width()).arg(label.sizeHint().width());
    // Wholly scrolled out of sight is no cut, but a scroll view's edge through the text is.
    const auto [box, shown] = placeInWindow(label);
    // A label 20 high with its lower 8 pixels under a scroll view's edge gives "shows 12 of its 20
    // pixels' height".
    if (!shown.isEmpty() && shown != box) {
        return QString("shows %1 of its %2 pixels' height").arg(shown.height()).arg(box.height());
    }
    return {};
}

// Searches at every depth below the window and pairs each cut text with its reason, so that an
// empty list means all fit.
QStringList cutLabels(const QWidget& window) {
    QStringList found;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        // `isVisible` is false below a hidden parent too, but stays true for a label that is
        // merely scrolled away; `cut` deals with that one.
        if (!label->isVisible() || label->text().isEmpty()) continue;
        if (const QString why = cut(*label); !why.isEmpty())
            found.append(label->text() + ": " + why);
    }
    return found;
}

// Settles after the switch, so that callers measure the window once it has had its chance to take
// the new texts.
void speak(bool english) {
    l10n::Localization::instance().setLanguage(english ? l10n::Language::English
                                                       : l10n::Language::Chinese);
    settle();
}

bool isDark() {
    return theme::Theme::instance().appearance().brightness == theme::Brightness::Dark;
}

// Throws instead of returning null, so callers can use the reference unchecked and the test fails
// with this message.
const QWidget& mastheadOf(const QWidget& window) {
    // Not by `findChild`, which needs a meta-object of the bar's own.
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (dynamic_cast<const Masthead*>(widget) != nullptr) return *widget;
    }
    throw std::runtime_error("The window has no masthead");
}

/// The controls of the masthead that are on show, each with why it is not shown whole.
std::map<QString, QString> mastheadControls(const QWidget& window) {
    const QWidget* masthead = &mastheadOf(window);
    // Cut to the window, so that a button beyond the window's edge counts as outside even if the
    // bar itself reaches that far.
    const QRect bar = placeInWindow(*masthead).box & window.rect();
    std::map<QString, QString> found;
    std::vector<QRect> taken;
    for (const QAbstractButton* control : masthead->findChildren<QAbstractButton*>()) {
        if (!control->isVisible()) continue;
        const auto [box, shown] = placeInWindow(*control);
        // Looking the name up adds it with an empty reason, so a control that is shown whole is
        // still listed. A visible button without an object name would appear under an empty key
        // and break the comparison with the expected map.
        QString& why = found[control->objectName()];
        // One reason is kept per control, the first that holds: too narrow, then outside the bar,
        // then overlapping.
        if (control->width() < control->sizeHint().width()) {
            why = QString("is %1 wide and needs %2")
                      .arg(control->width())
                      .arg(control->sizeHint().width());
        } else if (shown != box || !bar.contains(box)) {
            why = "lies partly outside the bar";
        } else if (std::ranges::any_of(taken,
                                       [&](const QRect& other) { return other.intersects(box); })) {
            why = "lies over another control";
        }
        // Added after the check, or the control would overlap itself. Of two controls that
        // overlap, the later one found is therefore the one reported.
        taken.push_back(box);
    }
    return found;
}

using TextFit = WorkbenchFixture<>;

// Each window is laid out in the other language first, since a switch must refit the panels too.
TEST_F(TextFit, NoLabelOfTheWorkspaceIsCutAtAnyWideWidthInEitherLanguage) {
    // Two texts, four widths, four heights and two languages make 64 layouts. The expectation does
    // not stop the test, so one run lists every layout that fails.
    for (const bool empty : {true, false}) {
        type(empty ? QString() : "春眠不觉晓，处处闻啼鸟。\nSpring dawn.");
        for (const int width : {900, 950, 1100, 1400}) {
            for (const int height : {640, 720, 800, 1000}) {
                for (const bool english : {true, false}) {
                    SCOPED_TRACE(QString("%1 × %2, %3, %4")
                                     .arg(width)
                                     .arg(height)
                                     .arg(english ? "English" : "Chinese")
                                     .arg(empty ? "empty" : "with text")
                                     .toStdString());
                    speak(!english);
                    window.resizeTo({width, height});
                    speak(english);
                    EXPECT_THAT(cutLabels(window), testing::IsEmpty());
                }
            }
        }
    }
}

// The language and theme buttons need the room of an expanded bar; in a narrower one the app
// settings sheet holds them.
TEST_F(TextFit, EveryControlOfTheMastheadIsShownWholeAtEveryWidth) {
    // The maps are compared whole: a missing button, an extra one, or any reason other than the
    // empty string fails.
    const std::map<QString, QString> medium{{"open-guide", ""},
                                            {"open-about", ""},
                                            {"app-preferences", ""},
                                            {"project-source-link", ""}};
    std::map<QString, QString> expanded = medium;
    expanded.merge(std::map<QString, QString>{{"toggle-language", ""}, {"toggle-theme", ""}});
    // The widths stand on both sides of each change: 899 and 900 for the medium bar, 1099 and 1100
    // for the expanded one.
    const std::pair<int, std::map<QString, QString>> cases[] = {{420, {{"app-preferences", ""}}},
                                                                {899, {{"app-preferences", ""}}},
                                                                {900, medium},
                                                                {950, medium},
                                                                {1099, medium},
                                                                {1100, expanded},
                                                                {1400, expanded}};
    for (const bool dark : {false, true}) {
        // Toggles only if the theme differs from the wanted one, so the loop does not depend on
        // the theme it starts with.
        if (dark != isDark()) state().toggleTheme();
        for (const auto& [width, controls] : cases) {
            for (const bool english : {true, false}) {
                SCOPED_TRACE(QString("%1, %2, %3")
                                 .arg(width)
                                 .arg(english ? "English" : "Chinese")
                                 .arg(dark ? "dark" : "light")
                                 .toStdString());
                speak(!english);
                window.resizeTo({width, 800});
                speak(english);
                EXPECT_EQ(mastheadControls(window), controls);
                EXPECT_THAT(cutLabels(mastheadOf(window)), testing::IsEmpty());
            }
        }
    }
}

TEST_F(TextFit, LanguageAndThemeCanBeSwitchedAtEveryWideWidth) {
    // From the bar where it holds the control, else from the app settings sheet.
    const auto press = [&](const QString& control, const Text& row) {
        // The row of the sheet carries both wordings, because the language in force changes from
        // one press to the next.
        if (window.shows(control)) return window.click(control);
        window.click("app-preferences");
        window.click(row.str());
    };
    for (const int width : {900, 950, 1100, 1400}) {
        SCOPED_TRACE(width);
        window.resizeTo({width, 800});
        // The second round switches back, which tests both directions and leaves language and
        // theme as they were for the next width.
        for (int round = 0; round < 2; ++round) {
            const bool english = l10n::isEnglish();
            press("toggle-language", {"Change language", "切换语言"});
            EXPECT_NE(l10n::isEnglish(), english);
            const bool dark = isDark();
            press("toggle-theme", {"Toggle light/dark theme", "切换明暗主题"});
            EXPECT_NE(isDark(), dark);
            // An overlay left open would lie in the way of the next press.
            EXPECT_EQ(window.topOverlay(), nullptr);
        }
    }
}

}  // namespace
}  // namespace talvine::test
