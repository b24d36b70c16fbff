#include "desk/kit/heading.hpp"

#include <QAccessibleWidget>

namespace talvine::desk::kit {
namespace {

class Heading : public Label {
public:
    using Label::Label;
};

class AccessibleHeading : public QAccessibleWidget {
public:
    explicit AccessibleHeading(Heading* label) : QAccessibleWidget(label, QAccessible::Heading) {}

    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
        return static_cast<const Heading*>(widget())->text();
    }
};

QAccessibleInterface* describeHeading(const QString&, QObject* object) {
    auto* label = dynamic_cast<Heading*>(object);
    return label ? new AccessibleHeading(label) : nullptr;
}

}  // namespace

Label* heading(const Text& text, const TextStyle& style) {
    QAccessible::installFactory(describeHeading);  // Qt ignores a factory that it already has.
    // Qt settles a role at the first text, and inside the constructor this is only a label.
    return (new Heading({}, style))->setLabel(text);
}

}  // namespace talvine::desk::kit
