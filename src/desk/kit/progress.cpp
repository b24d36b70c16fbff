/*
 * Draws a bar or ring in one of two modes: a known fraction stands still, an unknown one runs an
 * endless animation. The mode hangs on fraction_ alone, which paintBar and paintRing read
 * directly. While it is empty, paint and timer take turns: a paint starts nextFrame_, and the
 * timer event asks for the next paint.
 */
#include "desk/kit/progress.hpp"

#include <algorithm>
#include <numbers>

#include "desk/kit/motion.hpp"
#include "desk/kit/paint.hpp"

namespace talvine::desk::kit {
namespace {

constexpr int kFrameMilliseconds = 33;
constexpr int kCycleMilliseconds = 1500;
/// Under reduced motion the endless animation rests at this point of its cycle.
constexpr double kStillPhase = 0.45;

}  // namespace

Progress::Progress(Shape shape, double thickness) : shape_(shape), thickness_(thickness) {
    setTextVisible(false);
    setRange(0, 0);
    age_.start();
}

Progress* Progress::setFraction(std::optional<double> fraction) {
    fraction_ = fraction ? std::optional(std::clamp(*fraction, 0.0, 1.0)) : std::nullopt;
    // A range of 0 to 0 is Qt's sign for busy. The base class gets whole percents, while painting
    // uses the exact fraction: 0.426 is reported as 43.
    setRange(0, fraction_ ? 100 : 0);
    if (fraction_) setValue(qRound(*fraction_ * 100));
    update();
    return this;
}

QSize Progress::sizeHint() const {
    return {120, qRound(thickness_)};
}

double Progress::phase() const {
    if (theme::Theme::instance().reduceMotion()) return kStillPhase;
    return static_cast<double>(age_.elapsed() % kCycleMilliseconds) / kCycleMilliseconds;
}

// Each paint asks for the next frame, so a hidden indicator costs nothing.
void Progress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (shape_ == Shape::Bar) {
        paintBar(painter);
    } else {
        paintRing(painter);
    }
    if (!fraction_ && !theme::Theme::instance().reduceMotion())
        nextFrame_.start(kFrameMilliseconds, this);
}

void Progress::timerEvent(QTimerEvent*) {
    // A QBasicTimer repeats until it is stopped; the next paint has to start it again.
    nextFrame_.stop();
    update();
}

void Progress::paintBar(QPainter& painter) const {
    // The head sets off first and the tail follows from 0.2 of the cycle. Both go outside 0 to 1
    // before easing: at phase 0 the tail asks for -0.25, and near phase 1 the head asks for about
    // 1.33.
    const double head = fraction_.value_or(ease(Curve::EaseInOut, phase() / 0.75));
    const double tail = fraction_ ? 0 : ease(Curve::EaseInOut, (phase() - 0.2) / 0.8);
    fillRounded(painter, rect(), kStadium, colors().primaryContainer);
    fillRounded(painter, QRectF(tail * width(), 0, (head - tail) * width(), height()), kStadium,
                colors().primary);
}

void Progress::paintRing(QPainter& painter) const {
    // QPainter counts sixteenths of a degree, counterclockwise from three o'clock. Hence the 0.25
    // and the negative span: a fraction of 0.5 starts at 1440 and spans -2880.
    constexpr int kFullTurn = 360 * 16;
    const double breath = (1 - std::cos(2 * std::numbers::pi * phase())) / 2;
    const double length = fraction_.value_or(std::lerp(0.12, 0.72, breath));
    // The arc's middle makes two whole turns per cycle, so nothing jumps when the phase wraps.
    const double start = fraction_ ? 0 : 2 * phase() - length / 2;
    const double half = thickness_ / 2;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors().primary, thickness_, Qt::SolidLine, Qt::RoundCap));
    // From twelve o'clock, clockwise.
    painter.drawArc(QRectF(rect()).adjusted(half, half, -half, -half),
                    qRound((0.25 - start) * kFullTurn), qRound(-length * kFullTurn));
}

Progress* progressBar() {
    return new Progress(Progress::Shape::Bar, 4);
}

Progress* progressRing(int size, double thickness) {
    auto* ring = new Progress(Progress::Shape::Ring, thickness);
    ring->setFixedSize(size, size);
    return ring;
}

}  // namespace talvine::desk::kit
