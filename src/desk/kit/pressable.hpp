#pragma once

#include <QAbstractButton>

#include "desk/kit/control.hpp"

namespace talvine::desk::kit {

/// The behaviour of everything that can be pressed: by pointer, Space or Enter. A click leaves the
/// keyboard focus where it is.
class PressableBase : public QAbstractButton {
public:
    PressableBase();

    /// Also reported to assistive technology, as `isChecked`.
    bool isSelected() const { return isChecked(); }

protected:
    /// Keeps the text that assistive technology and tests see in step with the language.
    void setCaption(const Text& caption);
    const Text& caption() const { return caption_; }
    void markSelected(bool selected);
    void setClickAction(Action action) { clickAction_ = std::move(action); }

    /// A click action that flips the selection and reports it.
    Action toggling(std::function<void(bool)> toggled);

    bool isHovered() const { return isEnabled() && underMouse(); }
    /// `color` at the strength for the hover, focus or press now under way; clear at rest.
    QColor stateLayer(const QColor& color) const;

    /// Selection follows the model: the owner sets it in answer to the click.
    void nextCheckState() override {}
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showCaption();

    Text caption_;
    Action clickAction_;
};

template <class Self>
class Pressable : public PressableBase, public Control<Self> {
public:
    Self* onClick(Action action) {
        setClickAction(std::move(action));
        return this->self();
    }
    Self* setLabel(const Text& text) {
        setCaption(text);
        return this->self();
    }
    Self* setSelected(bool selected) {
        markSelected(selected);
        return this->self();
    }
};

}  // namespace talvine::desk::kit
