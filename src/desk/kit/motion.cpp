/*
 * Moves a number over time for widgets that paint from it. A clock runs from 0 to 1, ease() bends
 * that progress, and the result is blended between start_ and target_. Every new value passes
 * through take(), which stores it, reports it and repaints the owner.
 */
#include "desk/kit/motion.hpp"

#include <algorithm>

#include "desk/theme/theme.hpp"

namespace talvine::desk::kit {
namespace {

QEasingCurve cubic(QPointF first, QPointF second) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(first, second, {1, 1});
    return curve;
}

}  // namespace

double ease(Curve curve, double progress) {
    static const QEasingCurve settle = cubic({0.22, 1}, {0.36, 1});
    static const QEasingCurve easeOut = cubic({0, 0}, {0.58, 1});
    static const QEasingCurve easeInOut = cubic({0.42, 0}, {0.58, 1});
    // The ends skip the spline, so they are exact, and progress outside the range is clamped: 1.2
    // gives 1.
    if (curve == Curve::Linear || progress <= 0 || progress >= 1)
        return std::clamp(progress, 0.0, 1.0);
    return (curve == Curve::Settle    ? settle
            : curve == Curve::EaseOut ? easeOut
                                      : easeInOut)
        .valueForProgress(progress);
}

AnimatedValue::AnimatedValue(QWidget* owner, Motion motion, double initial)
    : owner_(owner), start_(initial), value_(initial), target_(initial) {
    clock_.setDuration(motion.milliseconds);
    clock_.setStartValue(0.0);
    clock_.setEndValue(1.0);
    QObject::connect(&clock_, &QVariantAnimation::valueChanged,
                     [this, motion](const QVariant& time) {
                         if (isMoving())
                             take(std::lerp(start_, target_, ease(motion.curve, time.toDouble())));
                     });
    // Lands exactly on the target. Qt does not emit this when stop() cuts a run short, so a change
    // of target causes no jump.
    QObject::connect(&clock_, &QAbstractAnimation::finished, [this] { take(target_); });
    // With clock_ as the context, the connection ends together with this value.
    QObject::connect(&theme::Theme::instance(), &theme::Theme::reduceMotionChanged, &clock_,
                     [this] {
                         if (isMoving()) jumpTo(target_);
                     });
}

void AnimatedValue::animateTo(double target) {
    // Compared with the target, not the value, so repeating a call midway does not restart the
    // motion.
    if (target == target_) return;
    if (theme::Theme::instance().reduceMotion() || !owner_->isVisible()) {
        jumpTo(target);
        return;
    }
    clock_.stop();
    // Continues from where it is: turned back at 0.6 on the way to 1, it runs from 0.6 to 0 over
    // the full duration.
    start_ = value_;
    target_ = target;
    clock_.start();
    take(value_);
}

void AnimatedValue::jumpTo(double target) {
    clock_.stop();
    target_ = target;
    take(target);
}

void AnimatedValue::replay() {
    value_ = 0;
    // Without this reset animateTo(1) would return at once after an earlier replay.
    target_ = 0;
    animateTo(1);
}

void AnimatedValue::take(double value) {
    value_ = value;
    if (step_) step_(value);
    owner_->update();
}

}  // namespace talvine::desk::kit
