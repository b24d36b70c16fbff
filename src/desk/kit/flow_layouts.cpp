// Wraps, grids and stacks.

#include <algorithm>

#include "desk/kit/item_layout.hpp"

namespace talvine::desk::kit {
namespace {

// Breaks children into lines the way text wraps. Each pass of the outer loop sizes as many as fit,
// lets placeInLine position them, then drops them from the front of the span.
class WrapLayout : public ItemLayout {
protected:
    int naturalWidth(Children children) const override {
        int total = 0;
        for (const Child& child : children) {
            total += child.naturalWidth() + options().spacing;
        }
        // The loop counts a gap after the last child too. With no children the subtraction goes
        // below zero, hence the floor.
        return std::max(0, total - options().spacing);
    }

    int arrange(Children children, int width, std::optional<int>) const override {
        int top = 0;
        while (!children.empty()) {
            std::size_t taken = 0;
            int lineHeight = 0;
            for (int x = 0; taken < children.size(); ++taken) {
                Child& child = children[taken];
                // Capping a child at the full width means the first one on a line always fits, so
                // every pass takes at least one child and the outer loop ends.
                const int own = std::min(child.naturalWidth(), width);
                // With width 100, spacing 10 and three children 40 wide, the second ends at 90,
                // and the third would start at 100 and so opens the next line.
                if (taken > 0 && x + own > width) break;
                child.place.setSize({own, child.isSpace() ? 0 : child.heightAt(own)});
                lineHeight = std::max(lineHeight, child.place.height());
                x += own + options().spacing;
            }
            placeInLine(children.first(taken), width, top, lineHeight);
            children = children.subspan(taken);
            top += lineHeight + (children.empty() ? 0 : options().lineSpacing);
        }
        return top;
    }
};

class GridLayout : public ItemLayout {
public:
    explicit GridLayout(ColumnCount columns) : columns_(std::move(columns)) {}

protected:
    int arrange(Children children, int width, std::optional<int>) const override {
        const int columns = std::max(1, columns_(width));
        const int spacing = options().spacing;
        // Multiplying before dividing spreads the rounding over the columns. For width 100,
        // spacing 10 and 3 columns the lefts are 0, 36 and 73, the cells are 26, 27 and 27 wide,
        // and the last ends exactly at 100.
        const auto leftOf = [&](int column) { return column * (width + spacing) / columns; };
        int top = 0;
        while (!children.empty()) {
            const Children line = children.first(std::min<std::size_t>(columns, children.size()));
            int lineHeight = 0;
            for (int column = 0; Child & child : line) {
                const int left = leftOf(column++);
                child.place.setRect(left, top, leftOf(column) - spacing - left, 0);
                lineHeight = std::max(lineHeight, child.heightAt(child.place.width()));
            }
            // The line's height is known only once each cell is measured, so equal heights need a
            // second pass.
            for (Child& child : line) {
                child.place.setHeight(lineHeight);
            }
            children = children.subspan(line.size());
            top += lineHeight + (children.empty() ? 0 : options().lineSpacing);
        }
        return top;
    }

private:
    ColumnCount columns_;
};

// Lays all children over the same area. An axis without alignment is filled; an aligned one keeps
// the child's natural size, capped at the room.
class StackLayout : public ItemLayout {
protected:
    int arrange(Children children, int width, std::optional<int> height) const override {
        int needed = 0;
        for (Child& child : children) {
            const Qt::Alignment across = alignmentOf(child, Qt::AlignHorizontal_Mask);
            const Qt::Alignment down = alignmentOf(child, Qt::AlignVertical_Mask);
            const int ownWidth = across ? std::min(child.naturalWidth(), width) : width;
            const int natural = child.heightAt(ownWidth);
            // When only measuring, each child's room is its own natural height.
            const int room = height.value_or(natural);
            const int ownHeight = down ? std::min(natural, room) : room;
            child.place.setRect(leadOf(across, width - ownWidth), leadOf(down, room - ownHeight),
                                ownWidth, ownHeight);
            needed = std::max(needed, natural);
        }
        return needed;
    }
};

}  // namespace

Layout emptyWrap() {
    return Layout(new WrapLayout);
}

Layout emptyGrid(ColumnCount columns) {
    return Layout(new GridLayout(std::move(columns)));
}

Layout emptyStack() {
    return Layout(new StackLayout);
}

// The lambda copies its arguments, so it may outlive this call. The threshold itself counts as
// wide: columnsFrom(600, 3, 1) gives 3 at 600 and 1 at 599.
ColumnCount columnsFrom(int threshold, int wide, int narrow) {
    return [=](int width) { return width >= threshold ? wide : narrow; };
}

}  // namespace talvine::desk::kit
