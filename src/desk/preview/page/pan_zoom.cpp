/*
 * Turns wheel, touchpad, pinch and drag input on a page view into camera changes. As an event
 * filter it sees the view's events first, and reduces each gesture to an anchor, a zoom factor and
 * a pan for move, which applies the limits and sets the camera. Handled zoom events stop here,
 * while mouse events go on to the view as well.
 */
#include "desk/preview/page/pan_zoom.hpp"

#include <QGestureEvent>
#include <QMouseEvent>
#include <cmath>

#include "base/numeric.hpp"
#include "desk/preview/page/page_view.hpp"

namespace talvine::desk {
namespace {

constexpr double kZoomPerWheelStep = 1.25;

}  // namespace

PanZoom::PanZoom(PageView* view, Limits limits) : QObject(view), view_(view), limits_(limits) {
    view->installEventFilter(this);
    view->grabGesture(Qt::PinchGesture);
}

bool PanZoom::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::Wheel: {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            // One notch is one step and finer wheels give fractions: two steps zoom by 1.25 × 1.25
            // = 1.5625, and two steps back undo it.
            const double steps =
                wheel->angleDelta().y() / static_cast<double>(QWheelEvent::DefaultDeltasPerStep);
            if (!zooms_ || steps == 0) return false;
            move(wheel->position(), std::pow(kZoomPerWheelStep, steps), {});
            return true;
        }
        case QEvent::NativeGesture: {
            const auto* touchpad = static_cast<QNativeGestureEvent*>(event);
            if (!zooms_ || touchpad->gestureType() != Qt::ZoomNativeGesture) return false;
            // The gesture's value is a relative change: 0.1 zooms by 1.1.
            move(touchpad->position(), 1 + touchpad->value(), {});
            return true;
        }
        case QEvent::Gesture: {
            const QGesture* pinch = static_cast<QGestureEvent*>(event)->gesture(Qt::PinchGesture);
            if (pinch) followPinch(*static_cast<const QPinchGesture*>(pinch));
            return pinch != nullptr;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: followPointer(*static_cast<QMouseEvent*>(event)); break;
        default: break;
    }
    return false;
}

void PanZoom::followPointer(const QMouseEvent& event) {
    // Forgotten on every mouse event unless the left button alone is held, so that a new drag
    // never jumps from where the last one ended.
    const std::optional<QPointF> last = std::exchange(lastPointer_, std::nullopt);
    if (event.buttons() != Qt::LeftButton) return;
    lastPointer_ = event.globalPosition();
    // Global positions keep the distance right even if the view itself moves. A drag is ignored
    // during a pinch, which brings its own pan.
    if (pans_ && !pinching_ && last && event.type() == QEvent::MouseMove)
        move({}, 1, *lastPointer_ - *last);
}

void PanZoom::followPinch(const QPinchGesture& pinch) {
    pinching_ = pinch.state() == Qt::GestureStarted || pinch.state() == Qt::GestureUpdated;
    if (!zooms_ || pinch.state() != Qt::GestureUpdated) return;
    move(view_->mapFromGlobal(pinch.centerPoint()), pinch.scaleFactor(),
         pinch.centerPoint() - pinch.lastCenterPoint());
}

void PanZoom::move(QPointF anchor, double factor, QPointF pan) {
    if (began_) began_();
    const Camera& now = view_->camera();
    // The zoom is limited before the shift is worked out from it. At the largest zoom, zooming in
    // further thus leaves the page still instead of sliding it. A pure pan has factor 1, for which
    // the anchor makes no difference.
    Camera next =
        now.zoomedAbout(anchor, clamp_to(now.zoom * factor, limits_.minZoom, limits_.maxZoom));
    next.shift += pan;
    view_->setCamera(limits_.unbounded ? next : next.confinedTo(view_->size()));
}

}  // namespace talvine::desk
