#pragma once

#include <QHash>
#include <QLayout>
#include <optional>
#include <span>
#include <vector>

#include "desk/kit/layout.hpp"

namespace talvine::desk::kit {

/// The bookkeeping that the kit's layouts share. In all of them the height follows from the width,
/// so a subclass only says how wide it likes to be and where its children go at a given width.
class ItemLayout : public QLayout {
public:
    ItemLayout();
    ~ItemLayout() override;

    void add(const Item& item);
    void configure(const LayoutOption& option);

    void addItem(QLayoutItem* item) override { add(Item(item)); }
    int count() const override { return static_cast<int>(children_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

protected:
    /// A visible child, and the place that `arrange` finds for it.
    struct Child {
        QLayoutItem* item;
        int flex;
        bool loose;
        Qt::Alignment alignment;
        QRect place{};

        bool isSpace() const { return item->spacerItem() != nullptr; }
        bool fills() const { return flex > 0 && !loose; }
        int naturalWidth() const { return item->sizeHint().width(); }
        int minimumWidth() const { return item->minimumSize().width(); }
        int heightAt(int width) const;
    };

    using Children = std::span<Child>;

    const LayoutOptions& options() const { return options_; }

    /// The child's own alignment within `mask`, or else the layout's.
    Qt::Alignment alignmentOf(const Child& child, Qt::Alignment mask) const;
    /// How much of `spare` room goes before something so aligned along one axis.
    static int leadOf(Qt::Alignment alignment, int spare);
    static int widest(Children children, int (Child::*width)() const);

    /// Gives children whose sizes are set their positions in one line; `height` is the line's.
    void placeInLine(Children line, int width, int top, int height) const;

    virtual int naturalWidth(Children children) const;
    virtual int minimumWidth(Children children) const;
    /// Sets every child's place and returns the height needed. Without `height` it only measures.
    virtual int arrange(Children children, int width, std::optional<int> height) const = 0;

private:
    std::vector<Child> visibleChildren() const;
    QSize paddingSize() const;

    std::vector<Child> children_;
    LayoutOptions options_;
    // Without these, measuring would take time exponential in the depth of nesting.
    mutable std::optional<int> naturalWidth_;
    mutable std::optional<int> minimumWidth_;
    mutable QHash<int, int> heights_;
};

}  // namespace talvine::desk::kit
