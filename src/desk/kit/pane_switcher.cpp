/*
 * Keeps several panes as children, shows one and animates the change between them. The arriving
 * pane is the live widget, moved and faded by `placeCurrent`, while those leaving are hidden at
 * once and painted from pictures. `planSwitch` gives each slot a start and an end pose, and
 * `poseOf` blends them by `clock_`. The plan must be made before `index_` and the clock change,
 * since it reads the present poses through them.
 */
#include "desk/kit/pane_switcher.hpp"

#include <QEvent>
#include <QPainter>

#include "desk/kit/fade.hpp"

namespace talvine::desk::kit {
namespace {

// Fractions of the width.
constexpr double kEntryOffset = 0.085;
// Negative, so a pane leaves on the side opposite to the entry. At width 1000 a switch forward
// enters from 85 on the right and leaves towards 35 on the left; a switch back mirrors this.
constexpr double kExitOffset = -0.035;
/// The part of the switch within which the old panes have gone.
constexpr double kExitShare = 0.72;

}  // namespace

RetainedPaneSwitcher::RetainedPaneSwitcher(const std::vector<QWidget*>& panes)
    : slots_(panes.size()) {
    for (int index = 0; QWidget * pane : panes) {
        setPane(index++, pane);
    }
    clock_.onStep([this](double) {
        if (!clock_.isMoving()) {
            // At the last step the pictures are no longer needed.
            for (Slot& slot : slots_) {
                slot.picture = {};
            }
        }
        placeCurrent();
    });
}

QWidget* RetainedPaneSwitcher::paneAt(int index) const {
    if (index < 0 || index >= std::ssize(slots_)) return nullptr;
    QWidget* pane = slots_[static_cast<std::size_t>(index)].pane;
    // Another switcher may have adopted it since.
    return pane && pane->parentWidget() == this ? pane : nullptr;
}

void RetainedPaneSwitcher::setPane(int index, QWidget* pane) {
    QWidget* former = paneAt(index);
    if (former == pane) return;
    // Ends a switch under way, whose pictures may show the pane being replaced.
    clock_.jumpTo(1);
    if (former) former->hide();
    slots_.at(static_cast<std::size_t>(index)).pane = pane;
    if (!pane) return;

    // The pane may come from another switcher that left it half faded.
    setOpacity(pane, 1);
    pane->setParent(this);
    placeCurrent();
    // Comes after `setParent`, which hides a widget.
    pane->setVisible(index == index_);
}

RetainedPaneSwitcher* RetainedPaneSwitcher::setIndex(int index) {
    if (index == index_) return this;
    QWidget* former = paneAt(index_);
    // The picture is taken at full opacity, because painting applies the fade.
    if (former) setOpacity(former, 1);
    const bool animates = canAnimate();
    if (animates) planSwitch(index);

    index_ = index;
    if (animates) {
        clock_.replay();
    } else {
        clock_.jumpTo(1);
    }
    if (QWidget* pane = paneAt(index)) pane->show();
    if (former) former->hide();
    updateGeometry();
    return this;
}

bool RetainedPaneSwitcher::canAnimate() const {
    return isVisible() && !theme::Theme::instance().reduceMotion() && !isFading(this);
}

RetainedPaneSwitcher::Pose RetainedPaneSwitcher::poseOf(int index) const {
    if (!clock_.isMoving()) return {.opacity = index == index_ ? 1.0 : 0.0};
    const Slot& slot = slots_[static_cast<std::size_t>(index)];
    const double t = index == index_ ? ease(Curve::Settle, clock_.value())
                                     : ease(Curve::EaseOut, clock_.value() / kExitShare);
    return {std::lerp(slot.from.opacity, slot.to.opacity, t),
            std::lerp(slot.from.offset, slot.to.offset, t)};
}

// Every pane goes on from where it is now, so a switch during a switch does not jump.
void RetainedPaneSwitcher::planSwitch(int next) {
    const double direction = next > index_ ? 1 : -1;
    for (int index = 0; Slot & slot : slots_) {
        const Pose now = poseOf(index);
        const bool isNext = index == next;
        // A pane that is still fading out when it is chosen again turns back from where it is;
        // only an invisible one starts at the entry offset.
        slot.from = isNext && now.opacity == 0 ? Pose{0, kEntryOffset * direction} : now;
        slot.to = isNext ? Pose{1, 0} : Pose{0, kExitOffset * direction};
        if (isNext || now.opacity == 0) {
            slot.picture = {};
        } else if (index == index_ && paneAt(index)) {
            slot.picture = snapshot(slot.pane, devicePixelRatio());
        }
        ++index;
    }
}

void RetainedPaneSwitcher::placeCurrent() {
    QWidget* pane = paneAt(index_);
    if (!pane) return;
    const Pose pose = poseOf(index_);
    pane->setGeometry(rect().translated(qRound(pose.offset * width()), 0));
    setOpacity(pane, pose.opacity);
}

QSize RetainedPaneSwitcher::sizeHint() const {
    const QWidget* pane = paneAt(index_);
    return pane ? pane->sizeHint() : QSize();
}

bool RetainedPaneSwitcher::event(QEvent* event) {
    if (event->type() == QEvent::Resize) placeCurrent();
    // A hidden switcher does not stay mid-switch, so it shows the settled pane when it returns.
    if (event->type() == QEvent::Hide && clock_.isMoving()) clock_.jumpTo(1);
    return QWidget::event(event);
}

// The pictures are painted on the parent, so they lie beneath the live pane.
void RetainedPaneSwitcher::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int index = 0; const Slot& slot : slots_) {
        const Pose pose = poseOf(index++);
        if (slot.picture.isNull()) continue;
        painter.setOpacity(pose.opacity);
        painter.drawPixmap(qRound(pose.offset * width()), 0, slot.picture);
    }
}

// The panes become children of the result and are destroyed with it, unless another parent adopts
// them first.
RetainedPaneSwitcher* paneSwitcher(const std::vector<QWidget*>& panes) {
    return new RetainedPaneSwitcher(panes);
}

}  // namespace talvine::desk::kit
