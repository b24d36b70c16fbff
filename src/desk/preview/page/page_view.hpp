#pragma once

#include <QPainter>
#include <QWidget>

#include "desk/async/async.hpp"
#include "desk/kit/control.hpp"
#include "desk/models/fine_edits.hpp"
#include "desk/models/ink_look.hpp"
#include "desk/preview/page/camera.hpp"

namespace talvine::desk {

/// A widget that shows one page, fitted and centred, through a camera. Subclasses draw the page.
class PageView : public QWidget {
public:
    PageView() { setAttribute(Qt::WA_NoMousePropagation); }

    /// In page pixels; empty while it is not known.
    virtual QSizeF pageSize() const = 0;
    /// Draws in page pixels.
    virtual void paintPage(QPainter& painter) const = 0;
    /// The page as it looks now, for the clipboard.
    virtual Task<Outcome<QByteArray>> png() const = 0;
    virtual void setInk(const InkLook&, const FineAdjustments&) {}

    /// A picture of the view that this one replaces, shown until its own page is ready.
    void setStandIn(QPixmap picture) { standIn_ = std::move(picture); }

    const Camera& camera() const { return camera_; }
    void setCamera(const Camera& camera);
    void onCameraChange(kit::Action changed) { cameraChanged_ = std::move(changed); }

    /// Widget pixels to a page pixel, before the camera's zoom; 0 when there is nothing to show.
    double fitScale() const;
    double screenScale() const { return fitScale() * camera_.zoom; }
    /// From page pixels to the widget's.
    QTransform pageTransform() const;
    /// Where the page lies in the widget.
    QRectF pageRect() const;
    QPointF viewportCentre() const { return QRectF(rect()).center(); }

protected:
    /// Whether the page is still on its way from the background.
    virtual bool isLoading() const = 0;
    /// Draws over the page, in page pixels, and may reach beyond its edges.
    virtual void paintOverlay(QPainter&) const {}

    void paintEvent(QPaintEvent* event) override;
    /// Takes the press, so that the rest of the gesture comes here too.
    void mousePressEvent(QMouseEvent*) override {}

private:
    QPixmap standIn_;
    Camera camera_;
    kit::Action cameraChanged_;
};

}  // namespace talvine::desk
