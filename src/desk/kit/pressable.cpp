/*
 * Turns a press by pointer, Space or Enter into one click that runs a stored action, and keeps the
 * button's text and selection in step with what its owner sets. A click alone never changes the
 * selection, since nextCheckState does nothing; markSelected does that, called by the owner or by
 * an action from toggling.
 */
#include "desk/kit/pressable.hpp"

#include <QKeyEvent>

#include "desk/kit/stage.hpp"

namespace talvine::desk::kit {

PressableBase::PressableBase() {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    onLookChange(this, [this] { showCaption(); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy, since the action may replace itself.
        if (const Action action = clickAction_) action();
    });
}

void PressableBase::setCaption(const Text& caption) {
    if (std::exchange(caption_, caption) != caption) showCaption();
}

void PressableBase::showCaption() {
    // A single ampersand would make a mnemonic.
    setText(QString(caption_.str()).replace('&', "&&"));
    updateGeometry();
}

void PressableBase::markSelected(bool selected) {
    setCheckable(true);
    if (selected == isChecked()) return;
    setChecked(selected);
    updateGeometry();
}

// Flips before it reports, so the callback sees the new state: on an unselected button the first
// click passes true.
Action PressableBase::toggling(std::function<void(bool)> toggled) {
    setCheckable(true);
    return [this, toggled = std::move(toggled)] {
        markSelected(!isSelected());
        toggled(isSelected());
    };
}

QColor PressableBase::stateLayer(const QColor& color) const {
    if (!isEnabled()) return Qt::transparent;
    // The strongest state wins and nothing adds up: a focused button that is also pressed gets
    // 0.16.
    const double strength = showsFocus(this) ? 0.16 : isDown() ? 0.12 : underMouse() ? 0.08 : 0;
    return theme::withAlpha(color, strength);
}

void PressableBase::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
    } else if (isBackKey(*event)) {
        event->ignore();
    } else {
        QAbstractButton::keyPressEvent(event);
    }
}

}  // namespace talvine::desk::kit
