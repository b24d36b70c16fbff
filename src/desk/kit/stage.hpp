#pragma once

#include <QPointer>
#include <QWidget>

#include "desk/kit/control.hpp"

namespace talvine::desk::kit {

class AppearanceTransition;
class Bubble;
class Overlay;
class SnackBar;

/// The root widget of a window. It paints the backdrop behind one screen, and above that screen
/// it carries the dialogs, sheets and menus, the snack bar, the tooltips and the cross-fade that
/// covers a change of appearance.
class Stage : public QWidget {
public:
    explicit Stage(QWidget* parent = nullptr);
    ~Stage() override;

    /// The stage that the widget is on, if any.
    static Stage* of(const QWidget* widget);

    /// Shows the screen in place of the last, which is deleted.
    void setScreen(QWidget* screen);

    /// The open dialog, sheet, page or menu in front of all others, if any.
    Overlay* topOverlay() const;
    SnackBar* snackBar() const { return snackBar_; }

    /// Makes `layer` a child above the screen and above earlier layers.
    void addLayer(QWidget* layer);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool showTooltip(QWidget* widget);

    QPointer<QWidget> screen_;
    SnackBar* snackBar_;
    Bubble* tooltip_;
    AppearanceTransition* transition_;
};

/// Shows a passing message at the foot of the widget's stage, after any that are waiting.
void showSnack(const QWidget* from, const Text& message);

/// Esc or Alt+Left.
bool isBackKey(const QKeyEvent& event);

}  // namespace talvine::desk::kit
