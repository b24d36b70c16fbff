/*
 * Lets QSlider, which knows whole steps, edit a real number. number_ is the exact value and the
 * QSlider position a rounded copy. Pointer and keys move the position, and valueChanged then runs
 * takeStep, which derives the number and reports it. setScale and setNumber go the other way with
 * signals blocked, so values set by the program are not reported as changes. Painting, dragging
 * and the bubble share one mapping between fraction and pixels.
 */
#include "desk/kit/slider.hpp"

#include <QMouseEvent>

#include "base/numeric.hpp"
#include "desk/kit/bubble.hpp"
#include "desk/kit/paint.hpp"
#include "desk/kit/stage.hpp"

namespace talvine::desk::kit {
namespace {

/// QSlider counts in whole steps; this many are as good as continuous.
constexpr int kContinuousSteps = 10'000;
constexpr int kSliderHeight = 40;
constexpr int kThumbRadius = 10;
constexpr double kHaloRadius = 19;
constexpr double kTrackHeight = 4;
constexpr double kLeastTickDistance = 8;

}  // namespace

Slider::Slider(double minimum, double maximum, int divisions)
    : QSlider(Qt::Horizontal), number_(minimum) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setScale(minimum, maximum, divisions);
    connect(this, &QSlider::valueChanged, this, &Slider::takeStep);
    const auto reportDrag = [this] {
        updateBubble();
        if (dragged_) dragged_(isSliderDown());
    };
    connect(this, &QSlider::sliderPressed, this, reportDrag);
    connect(this, &QSlider::sliderReleased, this, reportDrag);
}

Slider::~Slider() {
    if (isSliderDown() && dragged_) dragged_(false);
    // The bubble is created for the stage, not for the slider, so it has to be disposed of here.
    // The QPointer is null if it has gone already.
    if (bubble_) bubble_->deleteLater();
}

Slider* Slider::setScale(double minimum, double maximum, int divisions) {
    // A new range can move the position. Unblocked, that would run takeStep and overwrite number_
    // with a rounded value.
    const QSignalBlocker quiet(this);
    lowest_ = minimum;
    highest_ = maximum;
    divisions_ = divisions;
    setRange(0, divisions > 0 ? divisions : kContinuousSteps);
    setSingleStep(divisions > 0 ? 1 : kContinuousSteps / 100);
    // With 20 divisions the page step is 2 and the single step 1. A continuous slider moves by 1
    // percent and 10 percent of its range.
    setPageStep(std::max(1, QSlider::maximum() / 10));
    return setNumber(number_);
}

Slider* Slider::setNumber(double number) {
    const QSignalBlocker quiet(this);
    number_ = clamp_to(number, lowest_, highest_);
    // Only the position is rounded: on a continuous scale from 0 to 1, one third sits at step 3333
    // while number() still returns one third.
    setValue(round_to<int>(fraction() * maximum()));
    if (format_) setAccessibleDescription(format_(number_));
    updateBubble();
    update();
    return this;
}

Slider* Slider::valueText(std::function<QString(double)> format) {
    format_ = std::move(format);
    return setNumber(number_);
}

Slider* Slider::onChange(std::function<void(double)> changed) {
    changed_ = std::move(changed);
    return this;
}

Slider* Slider::onDrag(std::function<void(bool)> dragged) {
    dragged_ = std::move(dragged);
    return this;
}

// From 0 to 1 in 5 divisions, step 3 gives (0 * 2 + 1 * 3) / 5. setNumber blocks signals, so
// writing the position back does not lead here again.
void Slider::takeStep(int step) {
    // One division at the end keeps decimal steps exact: 0.6, not 0.6000000000000001.
    setNumber((lowest_ * (maximum() - step) + highest_ * step) / maximum());
    if (changed_) changed_(number_);
}

double Slider::fraction() const {
    // A scale of no length puts the thumb at the start instead of dividing by zero.
    return highest_ > lowest_ ? (number_ - lowest_) / (highest_ - lowest_) : 0;
}

QPointF Slider::pointAt(double fraction) const {
    return {kTrackInset + fraction * (width() - 2 * kTrackInset), height() / 2.0};
}

QSize Slider::sizeHint() const {
    return {192, kSliderHeight};
}

QSize Slider::minimumSizeHint() const {
    return {3 * kTrackInset, kSliderHeight};
}

void Slider::updateBubble() {
    // The bubble needs a format, a visible slider, and a drag or a visible keyboard focus. It is
    // created on first need, and not at all outside a stage.
    if (!format_ || !isVisible() || !(isSliderDown() || showsFocus(this))) {
        if (bubble_) bubble_->hide();
        return;
    }
    Stage* stage = Stage::of(this);
    if (!stage) return;
    if (!bubble_) bubble_ = new Bubble(Bubble::Kind::Value, stage);
    const QPoint thumb = mapTo(stage, pointAt(fraction()).toPoint());
    const QPoint reach(kThumbRadius, kThumbRadius);
    bubble_->showBeside({thumb - reach, thumb + reach}, format_(number_));
}

bool Slider::event(QEvent* event) {
    const bool handled = QSlider::event(event);
    // Hiding the slider ends a drag under way. setSliderDown signals only a change, so an idle
    // slider reports nothing.
    if (event->type() == QEvent::Hide) setSliderDown(false);
    if (event->type() == QEvent::Hide || event->type() == QEvent::FocusOut) updateBubble();
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
    return handled;
}

void Slider::dragTo(double x) {
    // The inverse of pointAt: in a width of 248 the track runs from 24 to 224, so x = 124 gives
    // step 5000 of 10000. setValue holds positions beyond the ends to the range, and a move within
    // one step reports nothing.
    setValue(round_to<int>((x - kTrackInset) / std::max(1, width() - 2 * kTrackInset) * maximum()));
}

void Slider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Down comes first, so the start of the drag is reported before the first change of value.
    setSliderDown(true);
    dragTo(event->position().x());
}

void Slider::mouseMoveEvent(QMouseEvent* event) {
    if (isSliderDown()) dragTo(event->position().x());
}

void Slider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) setSliderDown(false);
}

// The wheel scrolls the panel, even while the pointer crosses a slider.
void Slider::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

void Slider::keyPressEvent(QKeyEvent* event) {
    if (isBackKey(*event)) {
        // QSlider would take the arrow in Alt+Left as a step.
        event->ignore();
    } else {
        QSlider::keyPressEvent(event);
    }
}

void Slider::paintTrack(QPainter& painter) const {
    const ColorScheme& scheme = colors();
    const auto stretchTo = [this](double end, double thickness) {
        const QPointF half(thickness / 2, thickness / 2);
        // Half the thickness is added beyond both ends for the round caps, so the track reaches
        // slightly past the thumb's extreme positions.
        return QRectF(pointAt(0) - half, pointAt(end) + half);
    };
    fillRounded(painter, stretchTo(1, kTrackHeight), kStadium,
                isEnabled() ? scheme.secondaryContainer : disabledContainer());
    fillRounded(painter, stretchTo(fraction(), kTrackHeight + 2), kStadium,
                contentColor(this, scheme.secondary));

    // Ticks need room: a track of 200 pixels shows them for up to 25 divisions. The first test
    // also keeps the division below from dividing by zero.
    if (divisions_ == 0 || width() - 2 * kTrackInset < kLeastTickDistance * divisions_) return;
    for (int tick = 0; tick <= divisions_; ++tick) {
        const double at = static_cast<double>(tick) / divisions_;
        const QColor color =
            at <= fraction() ? scheme.onSecondary : contentColor(this, scheme.onSecondaryContainer);
        fillCircle(painter, pointAt(at), 1, color);
    }
}

void Slider::paintEvent(QPaintEvent*) {
    const ColorScheme& scheme = colors();
    const QPointF centre = pointAt(fraction());
    QPainter painter(this);
    if (!bareThumb_.isValid()) paintTrack(painter);
    if (isEnabled() && (isSliderDown() || underMouse() || showsFocus(this))) {
        fillCircle(painter, centre, kHaloRadius, theme::withAlpha(scheme.secondary, 0.12));
    }
    // Three discs, each covering the middle of the last, leave a thin outline and a white ring
    // around the colour.
    if (bareThumb_.isValid()) {
        fillCircle(painter, centre, kThumbRadius + 2.5, scheme.outlineVariant);
        fillCircle(painter, centre, kThumbRadius + 1.5, Qt::white);
        fillCircle(painter, centre, kThumbRadius - 1, bareThumb_);
    } else {
        fillCircle(painter, centre, kThumbRadius,
                   theme::over(contentColor(this, scheme.secondary), scheme.surface));
    }
}

Slider* slider(double minimum, double maximum, int divisions) {
    return new Slider(minimum, maximum, divisions);
}

}  // namespace talvine::desk::kit
