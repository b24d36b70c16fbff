/*
 * Implements the small values from which a layout expression is built. Item wrappers take an item
 * by value and return it with one setting changed; options carry a function that is applied to
 * LayoutOptions later. Layout is only a pointer to an ItemLayout, so copies of a handle act on the
 * same layout, and ownership passes to a widget in attachTo().
 */
#include "desk/kit/layout.hpp"

#include <algorithm>

#include "desk/kit/item_layout.hpp"

namespace talvine::desk::kit {
namespace {

// takeAt() hands over the item, which the unique_ptr deletes, and returns null once the layout is
// empty. Widgets are hidden at once because deleteLater() leaves them alive until the event loop
// runs. A nested layout is its own item, so it is emptied first and then deleted at the end of the
// pass.
void discardChildren(QLayout& layout) {
    while (const std::unique_ptr<QLayoutItem> item{layout.takeAt(0)}) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* nested = item->layout()) {
            discardChildren(*nested);
        }
    }
}

}  // namespace

Item::Item(const Layout& child) : nested(child.layout_) {}

Item expanded(Item item, int flex) {
    item.flex = flex;
    return item;
}

Item flexible(Item item) {
    item.loose = true;
    return item;
}

Item aligned(Qt::Alignment alignment, Item item) {
    item.alignment = alignment;
    return item;
}

Item centered(Item item) {
    return aligned(Qt::AlignCenter, item);
}

// Square, because the gap does not know whether it will stand in a row or a column.
Item gap(int length) {
    return Item(new QSpacerItem(length, length, QSizePolicy::Fixed, QSizePolicy::Fixed));
}

Item stretch(int flex) {
    return expanded(gap(0), flex);
}

LayoutOption spacing(int between) {
    return spacing(between, between);
}

LayoutOption spacing(int between, int betweenLines) {
    // Writes only its own fields, so spacing and padding can be given in either order.
    return {[=](LayoutOptions& options) {
        options.spacing = between;
        options.lineSpacing = betweenLines;
    }};
}

LayoutOption padding(int all) {
    return padding(all, all);
}

LayoutOption padding(int horizontal, int vertical) {
    return padding(horizontal, vertical, horizontal, vertical);
}

LayoutOption padding(int left, int top, int right, int bottom) {
    return {[=](LayoutOptions& options) { options.padding = {left, top, right, bottom}; }};
}

LayoutOption align(Qt::Alignment alignment) {
    return {[=](LayoutOptions& options) { options.alignment = alignment; }};
}

LayoutOption fillHeight() {
    return {[](LayoutOptions& options) { options.fillHeight = true; }};
}

LayoutOption stackBelow(int width) {
    return {[=](LayoutOptions& options) { options.stackBelow = width; }};
}

void Layout::add(const Item& item) const {
    layout_->add(item);
}

void Layout::add(const LayoutOption& option) const {
    layout_->configure(option);
}

void Layout::clear() const {
    discardChildren(*layout_);
    layout_->invalidate();
}

// Qt gives the layout to the owner, which must not have one yet: QWidget ignores a second layout.
void Layout::attachTo(QWidget* owner) const {
    owner->setLayout(layout_);
}

// Makes a new holder on each call, so one layout should go through here, or the implicit
// conversion, only once.
QWidget* Layout::widget() const {
    auto* holder = new QWidget;
    attachTo(holder);
    return holder;
}

QWidget* fixedWidth(int width, QWidget* widget) {
    widget->setFixedWidth(width);
    return widget;
}

QWidget* fixedHeight(int height, QWidget* widget) {
    widget->setFixedHeight(height);
    return widget;
}

QWidget* maxWidth(int width, QWidget* widget) {
    widget->setMaximumWidth(width);
    return widget;
}

int heightAt(const QWidget* widget, int width) {
    const int natural =
        widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    // Size hints know nothing of limits set on the widget. A natural height of 30 with a minimum
    // of 52 gives 52, and a fixed height always wins.
    return std::clamp(natural, widget->minimumHeight(), widget->maximumHeight());
}

}  // namespace talvine::desk::kit
