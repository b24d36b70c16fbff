#pragma once

#include "desk/kit/icon.hpp"
#include "desk/kit/layout.hpp"
#include "desk/kit/motion.hpp"
#include "desk/kit/pressable.hpp"

namespace talvine::desk::kit {

class GraphicView;
class Label;

class Switch : public Pressable<Switch> {
public:
    Switch();

    Switch* setOn(bool on) { return setSelected(on); }
    Switch* onToggle(std::function<void(bool)> toggled);

protected:
    void paintEvent(QPaintEvent*) override;
    void checkStateSet() override;

private:
    AnimatedValue position_{this, motion::kSelection};
};

/// A title with an optional leading picture, subtitle and trailing part. It reacts to the pointer
/// only once it has an action.
class ListRow : public Pressable<ListRow> {
public:
    ListRow(const Text& title, Graphic leading);

    ListRow* onClick(Action action);
    ListRow* setLabel(const Text& title);
    ListRow* setSubtitle(const Text& subtitle);
    ListRow* setGraphic(Graphic leading);
    ListRow* trailing(QWidget* widget);
    ListRow* trailing(Icon icon);
    ListRow* inset(int horizontal);
    ListRow* radius(int radius) { return assign(radius_, radius); }
    /// Smaller text and less height.
    ListRow* compact();

    /// Ends the row with a switch that a press anywhere on the row flips.
    ListRow* withSwitch();
    ListRow* setOn(bool on) { return setSelected(on); }
    ListRow* onToggle(std::function<void(bool)> toggled);

    GraphicView* graphicView() const { return leading_; }
    Label* titleLabel() const { return title_; }
    Label* subtitleLabel() const { return subtitle_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void checkStateSet() override;

private:
    GraphicView* leading_;
    Label* title_;
    Label* subtitle_;
    Switch* switch_ = nullptr;
    Layout content_;
    bool interactive_ = false;
    int radius_ = 16;
};

Switch* toggleSwitch();
ListRow* listRow(const Text& title, Graphic leading = {});
ListRow* switchRow(const Text& title, Graphic leading = {});

}  // namespace talvine::desk::kit
