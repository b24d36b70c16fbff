#pragma once

#include <QEasingCurve>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

namespace talvine::desk::kit {

enum class Curve {
    Linear,
    /// Starts fast and settles slowly: the application's usual curve.
    Settle,
    EaseOut,
    EaseInOut,
};

double ease(Curve curve, double progress);

struct Motion {
    int milliseconds;
    Curve curve;
};

namespace motion {

inline constexpr Motion kSelection{180, Curve::Settle};
inline constexpr Motion kTransition{300, Curve::Settle};
inline constexpr Motion kResize{300, Curve::EaseInOut};
inline constexpr Motion kUnfold{500, Curve::EaseInOut};

}  // namespace motion

/// A number that glides to its target and repaints its widget on the way. It jumps under reduced
/// motion and while the widget is hidden.
class AnimatedValue {
public:
    AnimatedValue(QWidget* owner, Motion motion, double initial = 0);

    double value() const { return value_; }
    double target() const { return target_; }
    bool isMoving() const { return clock_.state() == QAbstractAnimation::Running; }

    void animateTo(double target);
    void jumpTo(double target);
    /// Runs from 0 to 1.
    void replay();

    /// Called with every new value; `isMoving` is false at the last.
    void onStep(std::function<void(double)> step) { step_ = std::move(step); }

private:
    void take(double value);

    QWidget* owner_;
    double start_;
    double value_;
    double target_;
    std::function<void(double)> step_;
    QVariantAnimation clock_;
};

}  // namespace talvine::desk::kit
