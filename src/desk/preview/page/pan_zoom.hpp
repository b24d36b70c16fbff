#pragma once

#include <QObject>
#include <QPointF>
#include <optional>

#include "desk/kit/control.hpp"

class QMouseEvent;
class QPinchGesture;

namespace talvine::desk {

class PageView;

/// Lets the user move a view's camera: zoom by wheel or pinch, pan by dragging. It belongs to the
/// view, whose own handling of the pointer goes on beside it.
class PanZoom : public QObject {
public:
    struct Limits {
        double minZoom;
        double maxZoom;
        /// The page may be moved out of the viewport.
        bool unbounded = false;
    };

    PanZoom(PageView* view, Limits limits);

    const Limits& limits() const { return limits_; }
    void setZoomEnabled(bool enabled) { zooms_ = enabled; }
    void setPanEnabled(bool enabled) { pans_ = enabled; }
    /// Told before a gesture moves the camera.
    void onGesture(kit::Action began) { began_ = std::move(began); }
    /// Whether two fingers are on the view.
    bool isPinching() const { return pinching_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followPointer(const QMouseEvent& event);
    void followPinch(const QPinchGesture& pinch);
    void move(QPointF anchor, double factor, QPointF pan);

    PageView* view_;
    Limits limits_;
    bool zooms_ = true;
    bool pans_ = true;
    bool pinching_ = false;
    std::optional<QPointF> lastPointer_;
    kit::Action began_;
};

}  // namespace talvine::desk
