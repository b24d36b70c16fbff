/*
 * Shows queued messages one at a time at the foot of its stage. The front of messages_ is the one
 * on show and stays there until advance removes it, when stay_ runs out. presence_ drives the
 * slide, and each of its steps calls place().
 */
#include "desk/kit/snack_bar.hpp"

#include <QAccessible>

#include "base/numeric.hpp"
#include "desk/kit/label.hpp"

namespace talvine::desk::kit {
namespace {

constexpr std::chrono::seconds kStayTime{4};
constexpr int kEdgeDistance = 16;
constexpr int kNarrowest = 280;
constexpr int kWidest = 640;

}  // namespace

SnackBar::SnackBar(QWidget* stage)
    : Surface({.fill = &ColorScheme::inverseSurface, .radius = 12}),
      text_(selectableText()->color(&ColorScheme::onInverseSurface)) {
    setObjectName("snack-bar");
    setParent(stage);
    column(padding(16, 14), text_).attachTo(this);
    hide();

    stay_.setInterval(kStayTime);
    connect(&stay_, &QTimer::timeout, this, &SnackBar::advance);
    presence_.onStep([this](double) {
        place();
        // Hides only once the slide out is over, and not if a new message has arrived meanwhile.
        if (!presence_.isMoving() && messages_.empty()) hide();
    });
    onResize(stage, [this](QSize) { place(); });
    onLookChange(this, [this] { place(); });
}

void SnackBar::enqueue(const Text& message) {
    // Only the newest message is compared: A, A queues one, but A, B, A queues three.
    if (!messages_.empty() && messages_.back() == message) return;
    messages_.push_back(message);
    if (messages_.size() == 1) showFirst();
}

void SnackBar::replace(const Text& message, int clearance) {
    if (!messages_.empty()) messages_.pop_front();
    messages_.push_front(message);
    showFirst();
    // Set after showFirst, which resets the clearance to kEdgeDistance.
    clearance_ = clearance;
    place();
}

void SnackBar::showFirst() {
    clearance_ = kEdgeDistance;
    text_->setLabel(messages_.front());
    setAccessibleName(messages_.front().str());
    raise();
    show();
    presence_.replay();
    stay_.start();

    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void SnackBar::advance() {
    // It stays while the user may be selecting its text.
    if (underMouse()) return;
    // The timer repeats, so it must stop before the queue can run empty; otherwise it would fire
    // again with nothing to pop. When the early return above is taken, it runs on and tries again
    // later.
    stay_.stop();
    messages_.pop_front();
    if (messages_.empty()) {
        presence_.animateTo(0);
    } else {
        showFirst();
    }
}

void SnackBar::place() {
    const QSize room = parentWidget()->size();
    const int width = clamp_to(sizeHint().width(), kNarrowest,
                               std::min(kWidest, room.width() - 2 * kEdgeDistance));
    const int height = heightAt(this, width);
    // At presence 0 the top edge lies on the stage's bottom edge, out of sight. At 1, a height of
    // 48 and a clearance of 16 lift it by 64.
    const int rise = qRound(presence_.value() * (height + clearance_));
    setGeometry((room.width() - width) / 2, room.height() - rise, width, height);
}

}  // namespace talvine::desk::kit
