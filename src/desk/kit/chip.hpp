#pragma once

#include "desk/kit/icon.hpp"
#include "desk/kit/pressable.hpp"

namespace talvine::desk::kit {

/// A small outlined pill. With `onClick` alone it is an action, with `setSelected` one of several
/// choices, and with `onToggle` a filter that the user switches on and off.
class Chip : public Pressable<Chip> {
public:
    Chip(const Text& label, Graphic graphic);

    Chip* onToggle(std::function<void(bool)> toggled);
    /// A selected chip without a graphic shows a tick unless told not to.
    Chip* withoutCheck() { return assign(showsCheck_, false); }
    Chip* compact() { return assign(compact_, true); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Graphic shownGraphic() const;

    Graphic graphic_;
    bool showsCheck_ = true;
    bool compact_ = false;
};

Chip* chip(const Text& label, Graphic graphic = {});

}  // namespace talvine::desk::kit
