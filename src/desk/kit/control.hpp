#pragma once

// What all controls of the kit share.
//  - A factory returns a new widget without a parent; the layout that it is put in adopts it.
//    Until then never call show() or setVisible(true), which would open a window.
//  - Setters return the control, so that it can be configured where it is declared.
//  - `on...` callbacks report the user's edits only; setters never call them.
//  - Texts and colours follow the language and the theme by themselves.

#include <QWidget>
#include <functional>

#include "desk/l10n/text.hpp"
#include "desk/theme/theme.hpp"

namespace talvine::desk::kit {

using theme::colors;
using theme::ColorScheme;
using theme::TextStyle;
using theme::ThemedColor;
namespace type = theme::type;

using Action = std::function<void()>;

/// Calls `refresh` whenever the language, the colours or the text scale change, while `owner`
/// lives.
void onLookChange(QObject* owner, Action refresh);

/// Calls `resized` with the widget's size whenever that changes.
void onResize(QWidget* widget, std::function<void(QSize)> resized);

void setTooltip(QWidget* widget, const Text& text);
void setAccessibleName(QWidget* widget, const Text& text);
void setAccessibleHint(QWidget* widget, const Text& text);

/// The dynamic property that holds a second identifier, meant for assistive and automation tools.
inline constexpr const char* kAccessibleIdProperty = "accessibleId";

/// True while the widget has the focus and the user is moving it with the keyboard.
bool showsFocus(const QWidget* widget);

/// The chainable setters that every control has.
template <class Self>
class Control {
public:
    Self* id(const QString& identifier) {
        self()->setObjectName(identifier);
        return self();
    }
    Self* accessibleId(const QString& identifier) {
        self()->setProperty(kAccessibleIdProperty, identifier);
        return self();
    }
    Self* tooltip(const Text& text) {
        setTooltip(self(), text);
        return self();
    }
    /// What a screen reader calls a control that shows no label of its own.
    Self* spokenName(const Text& text) {
        kit::setAccessibleName(self(), text);
        return self();
    }
    Self* spokenHint(const Text& text) {
        setAccessibleHint(self(), text);
        return self();
    }

protected:
    Self* self() { return static_cast<Self*>(this); }

    /// Stores a property that bears on the control's look or size.
    template <class Field, class Value>
    Self* assign(Field& field, Value&& value) {
        const QSize before = self()->sizeHint();
        field = std::forward<Value>(value);
        if (self()->sizeHint() != before) self()->updateGeometry();
        self()->update();
        return self();
    }
};

/// Gives any widget an identifier inside a layout expression.
template <class Widget>
Widget* named(const QString& identifier, Widget* widget) {
    widget->setObjectName(identifier);
    return widget;
}

}  // namespace talvine::desk::kit
