/*
 * Ties widgets to outside changes through small helper objects that are children of the widget and
 * die with it. Tooltips and accessible texts go through BoundText, which stores the text and
 * applies it again whenever onLookChange() fires; ResizeWatch reports sizes from an event filter.
 */
#include "desk/kit/control.hpp"

#include <QEvent>

#include "desk/l10n/localization.hpp"

namespace talvine::desk::kit {
namespace {

/// Keeps one string property of its parent widget in the current language.
class BoundText : public QObject {
public:
    // Keeps the pointer, not a copy, so `property` must outlive the object; the callers here pass
    // string literals.
    BoundText(QWidget* widget, const char* property) : QObject(widget), property_(property) {
        setObjectName(property);
        onLookChange(this, [this] { apply(); });
    }

    // The helper is found again by its object name, so setting a second text replaces the first
    // instead of adding a rival binding.
    static void bind(QWidget* widget, const char* property, const Text& text) {
        auto* bound = dynamic_cast<BoundText*>(
            widget->findChild<QObject*>(property, Qt::FindDirectChildrenOnly));
        if (!bound) bound = new BoundText(widget, property);
        bound->text_ = text;
        bound->apply();
    }

private:
    void apply() const { parent()->setProperty(property_, text_.str()); }

    const char* property_;
    Text text_;
};

class ResizeWatch : public QObject {
public:
    ResizeWatch(QWidget* widget, std::function<void(QSize)> resized)
        : QObject(widget), resized_(std::move(resized)) {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) resized_(static_cast<QWidget*>(watched)->size());
        // False lets the widget still handle the event itself.
        return false;
    }

private:
    std::function<void(QSize)> resized_;
};

}  // namespace

void onLookChange(QObject* owner, Action refresh) {
    // `owner` is the context object, so Qt drops both connections when it is destroyed.
    QObject::connect(&l10n::Localization::instance(), &l10n::Localization::changed, owner, refresh);
    QObject::connect(&theme::Theme::instance(), &theme::Theme::changed, owner, std::move(refresh));
}

void onResize(QWidget* widget, std::function<void(QSize)> resized) {
    new ResizeWatch(widget, std::move(resized));
}

void setTooltip(QWidget* widget, const Text& text) {
    BoundText::bind(widget, "toolTip", text);
}

void setAccessibleName(QWidget* widget, const Text& text) {
    BoundText::bind(widget, "accessibleName", text);
}

void setAccessibleHint(QWidget* widget, const Text& text) {
    BoundText::bind(widget, "accessibleDescription", text);
}

bool showsFocus(const QWidget* widget) {
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

}  // namespace talvine::desk::kit
