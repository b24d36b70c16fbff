#include <QAbstractScrollArea>
#include <QLabel>

#include "desk/l10n/localization.hpp"
#include "desk/workbench/workbench_fixture.hpp"

namespace talvine::test {
namespace {

using namespace desk;

/// Why a shown label does not show all its text, or nothing when it does.
QString cut(const QLabel& label) {
    const int needed =
        label.hasHeightForWidth() ? label.heightForWidth(label.width()) : label.sizeHint().height();
    if (label.height() < needed) {
        return QString("is %1 high and needs %2").arg(label.height()).arg(needed);
    }
    if (!label.wordWrap() && !label.hasHeightForWidth() && label.width() < label.sizeHint().width())
        return QString("is %1 wide and needs %2").arg(label.width()).arg(label.sizeHint().width());
    // Wholly scrolled out of sight is no cut, but a scroll view's edge through the text is.
    QRect box = label.rect();
    QRect shown = box;
    for (const QWidget* widget = &label; widget->parentWidget() != nullptr;
         widget = widget->parentWidget()) {
        box.translate(widget->pos());
        shown.translate(widget->pos());
        shown &= widget->parentWidget()->rect();
    }
    if (!shown.isEmpty() && shown != box) {
        return QString("shows %1 of its %2 pixels' height").arg(shown.height()).arg(box.height());
    }
    return {};
}

QStringList cutLabels(const QWidget& window) {
    QStringList found;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        if (const QString why = cut(*label); !why.isEmpty())
            found.append(label->text() + ": " + why);
    }
    return found;
}

void speak(bool english) {
    l10n::Localization::instance().setLanguage(english ? l10n::Language::English
                                                       : l10n::Language::Chinese);
    settle();
}

using TextFit = WorkbenchFixture<>;

// Each window is laid out in the other language first, since a switch must refit the panels too.
TEST_F(TextFit, NoLabelOfTheWorkspaceIsCutAtAnyWideWidthInEitherLanguage) {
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

}  // namespace
}  // namespace talvine::test
