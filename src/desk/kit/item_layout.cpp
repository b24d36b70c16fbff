/*
 * Stores the children, measures them and applies the places that a subclass's arrange computes.
 * Size queries run arrange without a height and remember the result, while setGeometry runs it
 * again with the real height and moves the items. Both work on copies of the visible children, so
 * a place lasts only for one call. Adding a child or changing an option goes through invalidate,
 * which drops the remembered sizes.
 */
#include "desk/kit/item_layout.hpp"

#include <algorithm>

namespace talvine::desk::kit {
namespace {

// Bounds the cache while a window is resized through many widths; a new width beyond this many
// empties it.
constexpr int kMostCachedHeights = 16;

}  // namespace

int ItemLayout::Child::heightAt(int width) const {
    if (!item->hasHeightForWidth()) return item->sizeHint().height();
    // A widget never grows past its maximum width, so its height is measured there: offered 600
    // with a maximum of 400, it is asked about 400.
    return item->heightForWidth(std::min(width, item->maximumSize().width()));
}

ItemLayout::ItemLayout() {
    setContentsMargins({});
}

ItemLayout::~ItemLayout() {
    // The layout owns its items. Deleting a QWidgetItem leaves the widget itself alive.
    while (count() > 0) {
        delete takeAt(0);
    }
}

void ItemLayout::add(const Item& item) {
    QLayoutItem* child = item.nested;
    // A widget takes precedence over a nested item, and an item with neither is ignored. Spacers
    // need no adoption and go straight into the list.
    if (item.widget) {
        addChildWidget(item.widget);
        child = new QWidgetItem(item.widget);
    } else if (!child) {
        return;
    } else if (QLayout* nested = child->layout()) {
        addChildLayout(nested);
    }
    children_.push_back({child, item.flex, item.loose, item.alignment});
    invalidate();
}

void ItemLayout::configure(const LayoutOption& option) {
    option.apply(options_);
    invalidate();
}

QLayoutItem* ItemLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? children_[static_cast<std::size_t>(index)].item
                                         : nullptr;
}

QLayoutItem* ItemLayout::takeAt(int index) {
    QLayoutItem* item = itemAt(index);
    if (!item) return nullptr;
    children_.erase(children_.begin() + index);
    // The caller owns the returned item, so a nested layout must stop being this layout's child.
    if (QLayout* nested = item->layout(); nested && nested->parent() == this) {
        nested->setParent(nullptr);
    }
    return item;
}

std::vector<ItemLayout::Child> ItemLayout::visibleChildren() const {
    std::vector<Child> visible;
    std::ranges::copy_if(children_, std::back_inserter(visible), [](const Child& child) {
        // Qt reports spacers as empty, so they need their own test. Hidden widgets drop out here
        // and leave no gap behind.
        return child.isSpace() || !child.item->isEmpty();
    });
    return visible;
}

QSize ItemLayout::paddingSize() const {
    return QSize(0, 0).grownBy(options_.padding);
}

QSize ItemLayout::sizeHint() const {
    if (!naturalWidth_) {
        std::vector<Child> children = visibleChildren();
        naturalWidth_ = naturalWidth(children) + paddingSize().width();
    }
    return {*naturalWidth_, heightForWidth(*naturalWidth_)};
}

QSize ItemLayout::minimumSize() const {
    if (!minimumWidth_) {
        std::vector<Child> children = visibleChildren();
        minimumWidth_ = minimumWidth(children) + paddingSize().width();
    }
    // The minimum height stays 0 because the real one depends on the width and comes from
    // heightForWidth.
    return {*minimumWidth_, 0};
}

int ItemLayout::heightForWidth(int width) const {
    if (const auto known = heights_.constFind(width); known != heights_.cend()) return *known;
    if (heights_.size() >= kMostCachedHeights) heights_.clear();
    std::vector<Child> children = visibleChildren();
    // The cache is keyed by the outer width, but children see the inner one: 300 with 16 of
    // padding on either side arranges at 268.
    const int inner = std::max(0, width - paddingSize().width());
    const int height = arrange(children, inner, std::nullopt) + paddingSize().height();
    heights_.insert(width, height);
    return height;
}

void ItemLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(options_.padding);
    std::vector<Child> children = visibleChildren();
    arrange(children, std::max(0, inner.width()), std::max(0, inner.height()));
    for (const Child& child : children) {
        // Places are relative to the padded area, so they are shifted to its corner.
        child.item->setGeometry(child.place.translated(inner.topLeft()));
    }
}

void ItemLayout::invalidate() {
    naturalWidth_.reset();
    minimumWidth_.reset();
    heights_.clear();
    QLayout::invalidate();
}

Qt::Alignment ItemLayout::alignmentOf(const Child& child, Qt::Alignment mask) const {
    // Each axis falls back separately: a child that sets only a vertical alignment still takes the
    // layout's horizontal one.
    return child.alignment & mask ? child.alignment & mask : options_.alignment & mask;
}

int ItemLayout::leadOf(Qt::Alignment alignment, int spare) {
    // Content larger than its room starts at the leading edge. Otherwise 50 spare gives 50 for
    // right or bottom, 25 for centre and 0 for the rest.
    if (spare <= 0) return 0;
    if (alignment & (Qt::AlignRight | Qt::AlignBottom)) return spare;
    return alignment & Qt::AlignCenter ? spare / 2 : 0;
}

int ItemLayout::widest(Children children, int (Child::*width)() const) {
    int most = 0;
    for (const Child& child : children) {
        if (!child.isSpace()) most = std::max(most, (child.*width)());
    }
    return most;
}

int ItemLayout::naturalWidth(Children children) const {
    return widest(children, &Child::naturalWidth);
}

int ItemLayout::minimumWidth(Children children) const {
    return widest(children, &Child::minimumWidth);
}

void ItemLayout::placeInLine(Children line, int width, int top, int height) const {
    const auto solid = static_cast<int>(std::ranges::count(line, false, &Child::isSpace));
    // Only solid children are followed by spacing; a space contributes just its own width.
    const int gaps = std::max(0, solid - 1);
    int spare = width - gaps * options_.spacing;
    for (const Child& child : line) {
        spare -= child.place.width();
    }
    const bool spread = options_.alignment & Qt::AlignJustify && gaps > 0 && spare > 0;
    // Justifying shares the spare room among the gaps. Three children 60 wide in 300 with spacing
    // 12 leave 96, so the step is 60 and they start at 0, 120 and 240.
    const int step = options_.spacing + (spread ? spare / gaps : 0);

    int x = leadOf(options_.alignment & Qt::AlignHorizontal_Mask, spare);
    for (Child& child : line) {
        const Qt::Alignment vertical = alignmentOf(child, Qt::AlignVertical_Mask);
        // A child without vertical alignment stretches if the layout fills the height, and a child
        // taller than the line is cut to it.
        if ((options_.fillHeight && !vertical) || child.place.height() > height) {
            child.place.setHeight(height);
        }
        const int lead =
            leadOf(vertical ? vertical : Qt::AlignVCenter, height - child.place.height());
        child.place.moveTo(x, top + lead);
        x += child.place.width() + (child.isSpace() ? 0 : step);
    }
}

}  // namespace talvine::desk::kit
