#pragma once

// Layouts, declared as one nested expression:
//
//     column(spacing(12), padding(16),
//            label({"Ink", "墨色"}, type::kTitleSmall),
//            row(swatch_, stretch(), resetButton_),
//            expanded(scrolling(list_)))
//         .attachTo(this);
//
// Children keep their natural size unless they are `expanded` or `flexible`; a row that is too
// narrow squeezes its widest children first. Hidden children and null pointers take no room.

#include <QMargins>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QLayoutItem;

namespace talvine::desk::kit {

class ItemLayout;
class Layout;

/// A child of a layout: a widget, a nested layout or empty space.
struct Item {
    Item(QWidget* child) : widget(child) {}
    Item(const Layout& child);
    explicit Item(QLayoutItem* child) : nested(child) {}

    QWidget* widget = nullptr;
    QLayoutItem* nested = nullptr;
    /// The child's share of the room that its siblings leave.
    int flex = 0;
    /// A loose child takes no more of its share than it needs.
    bool loose = false;
    Qt::Alignment alignment;
};

/// Fills the room that its siblings in a row or column leave.
Item expanded(Item item, int flex = 1);
/// Keeps its natural size while there is room, and shrinks when there is not.
Item flexible(Item item);
/// Keeps its natural size across the layout's direction (both ways in a stack) at this side.
Item aligned(Qt::Alignment alignment, Item item);
Item centered(Item item);
Item gap(int length);
Item stretch(int flex = 1);

struct LayoutOptions {
    int spacing = 0;
    /// Between the lines of a wrap or a grid, and between the children of a stacked row.
    int lineSpacing = 0;
    QMargins padding;
    Qt::Alignment alignment;
    bool fillHeight = false;
    int stackBelow = 0;
};

/// A setting of a layout, given among its children.
struct LayoutOption {
    std::function<void(LayoutOptions&)> apply;
};

LayoutOption spacing(int between);
LayoutOption spacing(int between, int betweenLines);
LayoutOption padding(int all);
LayoutOption padding(int horizontal, int vertical);
LayoutOption padding(int left, int top, int right, int bottom);
/// Where the children go. Without it a column stretches them to its width and starts at the top,
/// and a row centres them in its height and starts at the left. Qt::AlignJustify spreads the
/// children of a row or wrap to both ends.
LayoutOption align(Qt::Alignment alignment);
/// Stretches the children of a row to its height.
LayoutOption fillHeight();
/// Turns a row into a column while it is narrower than `width`.
LayoutOption stackBelow(int width);

/// A handle to a layout. Use it once, as a child, through `attachTo` or as a widget; copies stay
/// valid for `add` and `clear` as long as the widget that holds the layout lives.
class Layout {
public:
    Layout() = default;
    explicit Layout(ItemLayout* layout) : layout_(layout) {}

    void add(const Item& item) const;
    void add(const LayoutOption& option) const;
    template <class Child>
    void add(const std::vector<Child>& children) const {
        for (const Child& child : children) {
            add(child);
        }
    }

    /// Removes the children. They are deleted later, so one of them may be the caller.
    void clear() const;

    void attachTo(QWidget* owner) const;

    /// A new plain widget that holds the layout, for showing and hiding it as a whole.
    QWidget* widget() const;
    operator QWidget*() const { return widget(); }

    template <class... Parts>
    Layout with(const Parts&... parts) const {
        (add(parts), ...);
        return *this;
    }

private:
    friend struct Item;
    ItemLayout* layout_ = nullptr;
};

/// The number of columns for a width.
using ColumnCount = std::function<int(int width)>;

/// `wide` columns from `threshold` on, else `narrow`.
ColumnCount columnsFrom(int threshold, int wide, int narrow = 1);

Layout emptyBox(Qt::Orientation direction);
Layout emptyWrap();
Layout emptyGrid(ColumnCount columns);
Layout emptyStack();

template <class... Parts>
Layout column(const Parts&... parts) {
    return emptyBox(Qt::Vertical).with(parts...);
}

template <class... Parts>
Layout row(const Parts&... parts) {
    return emptyBox(Qt::Horizontal).with(parts...);
}

/// A row that continues on a new line when it runs out of width.
template <class... Parts>
Layout wrap(const Parts&... parts) {
    return emptyWrap().with(parts...);
}

/// Cells of equal width, filled line by line.
template <class... Parts>
Layout grid(ColumnCount columns, const Parts&... parts) {
    return emptyGrid(std::move(columns)).with(parts...);
}

/// Children on top of each other, the last in front; each fills the stack unless it is `aligned`.
template <class... Parts>
Layout stack(const Parts&... parts) {
    return emptyStack().with(parts...);
}

QWidget* fixedWidth(int width, QWidget* widget);
QWidget* fixedHeight(int height, QWidget* widget);
QWidget* maxWidth(int width, QWidget* widget);

/// The height that the widget needs at `width`.
int heightAt(const QWidget* widget, int width);

}  // namespace talvine::desk::kit
