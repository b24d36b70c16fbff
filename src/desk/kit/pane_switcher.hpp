#pragma once

#include <QPixmap>
#include <QPointer>
#include <vector>

#include "desk/kit/control.hpp"
#include "desk/kit/motion.hpp"

namespace talvine::desk::kit {

/// Keeps several panes alive, shows one, and slides and fades from one to the next. The others
/// are hidden: they take no input, and they have no say in the switcher's size.
class RetainedPaneSwitcher : public QWidget, public Control<RetainedPaneSwitcher> {
public:
    explicit RetainedPaneSwitcher(const std::vector<QWidget*>& panes);

    int index() const { return index_; }
    RetainedPaneSwitcher* setIndex(int index);

    /// Adopts the pane, which may come from another switcher, or empties the place with null. A
    /// pane that is replaced stays a hidden child until something else adopts it.
    void setPane(int index, QWidget* pane);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    /// A pane's opacity, and its offset as a fraction of the width.
    struct Pose {
        double opacity = 0;
        double offset = 0;
    };

    struct Slot {
        QPointer<QWidget> pane{};
        /// Stands in for a pane that is on its way out.
        QPixmap picture{};
        Pose from{};
        Pose to{};
    };

    QWidget* paneAt(int index) const;
    Pose poseOf(int index) const;
    bool canAnimate() const;
    void planSwitch(int next);
    void placeCurrent();

    std::vector<Slot> slots_;
    int index_ = 0;
    AnimatedValue clock_{this, {motion::kTransition.milliseconds, Curve::Linear}, 1};
};

RetainedPaneSwitcher* paneSwitcher(const std::vector<QWidget*>& panes);

}  // namespace talvine::desk::kit
