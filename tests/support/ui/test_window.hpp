#pragma once

#include <QWidget>
#include <stdexcept>

#include "desk/kit/stage.hpp"

namespace talvine::test {

/// Lets queued events, layouts and resumed coroutines run until the interface is at rest.
void settle();

/// Input as a user gives it. The pointer goes through the window, so it reaches only what is
/// really under it; a widget in a scroll view is first scrolled into sight.
void click(QWidget* widget);
void clickAt(QWidget* widget, QPoint point, Qt::MouseButton button = Qt::LeftButton);
/// Presses at the first point, moves through the rest, and releases unless told to hold on.
void drag(QWidget* widget, const QList<QPoint>& points, bool release = true);
void releasePointer(QWidget* widget, QPoint point);

/// A shown, active window with a stage. It finds its visible widgets, front overlay first, by their
/// identifier or else by the text that they show; looking for one that is not there throws.
///
///     TestWindow window(new MyScreen);
///     window.type("ink-color-hex", "#3C96CA");
///     window.click("Apply");
///     EXPECT_TRUE(window.shows("Saved"));
class TestWindow : public desk::kit::Stage {
public:
    explicit TestWindow(QWidget* screen = nullptr, QSize size = {1280, 800});

    void present(QWidget* screen);
    void resizeTo(QSize size);

    template <class Widget = QWidget>
    Widget* get(const QString& name) const {
        for (QWidget* match : matches(name)) {
            if (auto* widget = dynamic_cast<Widget*>(match)) return widget;
        }
        throw std::runtime_error("No such widget is visible: " + name.toStdString());
    }

    bool shows(const QString& name) const { return !matches(name).isEmpty(); }
    /// Every text on show, one a line.
    QString visibleText() const;
    /// The snack bar's message and those that wait behind it.
    QStringList snacks() const;

    void click(const QString& name) const { test::click(get(name)); }
    /// Focuses a field and types over its text.
    void type(const QString& name, const QString& text);
    /// Presses a key, or triggers a shortcut, wherever the focus is.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {});

private:
    QWidgetList matches(const QString& name) const;
};

}  // namespace talvine::test
