#pragma once

#include <vector>

#include "desk/kit/control.hpp"
#include "desk/kit/icon.hpp"
#include "desk/kit/motion.hpp"

namespace talvine::desk::kit {

/// One entry of a segmented button, a tab bar, a menu or a drop-down.
struct Choice {
    Text label;
    Graphic graphic{};
    QString id{};
    /// Drawn after the label in menus and drop-downs, such as a sample of a font.
    Graphic sample{};
    bool enabled = true;
};

/// A strip of buttons of which exactly one is chosen; the arrow keys move among them.
class ChoiceStrip : public QWidget, public Control<ChoiceStrip> {
public:
    enum class Kind { Segments, Tabs };

    ChoiceStrip(Kind kind, const std::vector<Choice>& choices);

    int index() const { return index_; }
    ChoiceStrip* setIndex(int index);
    ChoiceStrip* onChange(std::function<void(int)> changed);
    /// Stands the segments one above the other while narrower than `width` at normal text size.
    ChoiceStrip* stackBelow(int width) { return assign(stackBelow_, width); }
    void setChoiceEnabled(int index, bool enabled);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent*) override { placeEntries(); }
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Entry;

    bool isStackedAt(int width) const;
    int entryHeight() const;
    void choose(int index);
    void placeEntries();
    void paintSegments(QPainter& painter) const;
    void paintTabs(QPainter& painter) const;

    Kind kind_;
    std::vector<Entry*> entries_;
    int index_ = 0;
    int stackBelow_ = 0;
    std::function<void(int)> changed_;
    AnimatedValue indicator_{this, motion::kTransition};
};

ChoiceStrip* segmentedButton(const std::vector<Choice>& choices);
ChoiceStrip* tabBar(const std::vector<Choice>& choices);

}  // namespace talvine::desk::kit
