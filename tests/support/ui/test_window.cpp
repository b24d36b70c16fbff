/*
 * Drives a window with synthetic input and looks up its widgets by name. Pointer actions scroll
 * the target into sight, translate its point into window coordinates and send the event to the
 * native window, then settle so that the next step sees the outcome. `matches` does the search
 * behind `get` and `shows`, and reads text through the same `textOf` as `visibleText`.
 */
#include "support/ui/test_window.hpp"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QTextEdit>
#include <algorithm>

#include "desk/kit/overlay.hpp"
#include "desk/kit/snack_bar.hpp"

namespace talvine::test {
namespace {

/// A change climbs one widget a round, so this bounds the depth of nesting.
constexpr int kSettleRounds = 30;

// A button's text writes a literal ampersand as "&&", which is undone here. Text in an editable
// field does not count as shown text; the result is then empty.
QString textOf(const QWidget* widget) {
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text().replace("&&", "&");
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    auto* text = qobject_cast<const QTextEdit*>(widget);
    return text && text->isReadOnly() ? text->toPlainText() : QString();
}

void scrollIntoSight(QWidget* widget, QPoint point) {
    settle();
    // Goes on to the outermost parent, so nested scroll areas all scroll, the innermost first. The
    // point is mapped afresh for each area, because scrolling an inner one has moved it.
    for (QWidget* around = widget->parentWidget(); around; around = around->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(around);
        if (!area || !area->widget()->isAncestorOf(widget)) continue;
        const QPoint inContent = widget->mapTo(area->widget(), point);
        area->ensureVisible(inContent.x(), inContent.y());
    }
}

QWindow* windowOf(QWidget* widget) {
    return widget->window()->windowHandle();
}

QPoint inWindow(QWidget* widget, QPoint point) {
    return widget->mapTo(widget->window(), point);
}

}  // namespace

void settle() {
    for (int round = 0; round < kSettleRounds; ++round) {
        QCoreApplication::processEvents();
        // Widgets given to `deleteLater` can outlast `processEvents`, so their deletion is asked
        // for by name; otherwise a search could still find them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void click(QWidget* widget) {
    // Settles before the centre is taken, as a pending layout may still change the widget's size.
    settle();
    clickAt(widget, widget->rect().center());
}

void clickAt(QWidget* widget, QPoint point, Qt::MouseButton button) {
    scrollIntoSight(widget, point);
    QTest::mouseClick(windowOf(widget), button, {}, inWindow(widget, point));
    settle();
}

// Needs at least one point. Without the release the button stays down, and `releasePointer` ends
// the drag.
void drag(QWidget* widget, const QList<QPoint>& points, bool release) {
    scrollIntoSight(widget, points.front());
    // The widget may move under the pointer, so the points are where it is now.
    const QPoint origin = inWindow(widget, {0, 0});
    QWindow* window = windowOf(widget);
    QTest::mousePress(window, Qt::LeftButton, {}, origin + points.front());
    for (const QPoint& point : points.mid(1)) {
        QTest::mouseMove(window, origin + point);
    }
    if (release) QTest::mouseRelease(window, Qt::LeftButton, {}, origin + points.back());
    settle();
}

void releasePointer(QWidget* widget, QPoint point) {
    // Unlike `clickAt`, this does not scroll first, so the view stays where it is under the held
    // button.
    QTest::mouseRelease(windowOf(widget), Qt::LeftButton, {}, inWindow(widget, point));
    settle();
}

TestWindow::TestWindow(QWidget* screen, QSize size) {
    resize(size);
    if (screen) setScreen(screen);
    show();
    activateWindow();
    settle();
}

void TestWindow::present(QWidget* screen) {
    setScreen(screen);
    settle();
}

void TestWindow::resizeTo(QSize size) {
    resize(size);
    settle();
}

QWidgetList TestWindow::matches(const QString& name) const {
    settle();
    QWidgetList byIdentifier;
    QWidgetList byText;
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (!widget->isVisible()) continue;
        // Identifier is tested first, so a widget that matches both ways is listed once.
        if (widget->objectName() == name ||
            widget->property(desk::kit::kAccessibleIdProperty) == name) {
            byIdentifier.append(widget);
        } else if (textOf(widget) == name) {
            byText.append(widget);
        }
    }
    QWidgetList found = byIdentifier + byText;
    if (const QWidget* front = topOverlay()) {
        // Moves matches inside the front overlay ahead of the others and keeps the order within
        // both groups. A text match in the overlay therefore comes before an identifier match
        // behind it, and `get` takes the first of the wanted type.
        std::stable_partition(found.begin(), found.end(), [front](const QWidget* widget) {
            return front->isAncestorOf(widget);
        });
    }
    return found;
}

QString TestWindow::visibleText() const {
    settle();
    QStringList lines;
    for (const QWidget* widget : findChildren<QWidget*>()) {
        if (widget->isVisible()) lines.append(textOf(widget));
    }
    lines.removeAll(QString());
    return lines.join('\n');
}

QStringList TestWindow::snacks() const {
    QStringList texts;
    for (const desk::Text& message : snackBar()->messages()) {
        texts.append(message.str());
    }
    return texts;
}

void TestWindow::type(const QString& name, const QString& text) {
    QWidget* field = get(name);
    // A disabled field is left as it is, without an error, so the caller sees no change.
    if (!field->isEnabled()) return;
    field->setFocus();
    // Selecting everything makes the first character replace the old text; an empty text has no
    // such character and needs Delete.
    press(Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) press(Qt::Key_Delete);
    // Going by code points sends a character beyond 16 bits as one stroke instead of two halves.
    for (const char32_t character : text.toUcs4()) {
        const Qt::Key key = character == '\n' ? Qt::Key_Return : Qt::Key_unknown;
        QKeyEvent stroke(QEvent::KeyPress, key, {}, QString::fromUcs4(&character, 1));
        QCoreApplication::sendEvent(focusWidget(), &stroke);
    }
    settle();
}

void TestWindow::press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(windowHandle(), key, modifiers);
    settle();
}

}  // namespace talvine::test
