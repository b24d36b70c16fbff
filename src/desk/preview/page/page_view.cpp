#include "desk/preview/page/page_view.hpp"

#include <QPaintEvent>

#include "desk/kit/canvas.hpp"

namespace talvine::desk {

void PageView::setCamera(const Camera& camera) {
    if (camera == camera_) return;
    camera_ = camera;
    update();
    if (cameraChanged_) cameraChanged_();
}

double PageView::fitScale() const {
    const QSizeF page = pageSize();
    return page.isEmpty() ? 0 : std::min(width() / page.width(), height() / page.height());
}

QTransform PageView::pageTransform() const {
    const QPointF origin = camera_.map(kit::fitInside(pageSize(), rect()).topLeft());
    return {screenScale(), 0, 0, screenScale(), origin.x(), origin.y()};
}

QRectF PageView::pageRect() const {
    return pageTransform().mapRect(QRectF({0, 0}, pageSize()));
}

void PageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (!isLoading()) standIn_ = QPixmap();
    if (!standIn_.isNull()) return painter.drawPixmap(0, 0, standIn_);
    if (!(fitScale() > 0)) return;

    // Stated outright, so that a page can ask what it need not draw.
    painter.setClipRect(event->rect());
    painter.setTransform(pageTransform());
    paintPage(painter);
    paintOverlay(painter);
}

}  // namespace talvine::desk
