#include "desk/preview/page/page_view.hpp"

#include <QPaintEvent>

#include "desk/kit/canvas.hpp"

namespace talvine::desk {
namespace {

/// What shows through a transparent page. Light in either theme, since ink is dark.
QBrush chequerboard() {
    constexpr int kSquare = 8;
    constexpr QRgb kShade = 0xFFEFEFEF;
    QImage tile(2 * kSquare, 2 * kSquare, QImage::Format_RGB32);
    tile.fill(Qt::white);
    QPainter painter(&tile);
    painter.fillRect(0, 0, kSquare, kSquare, kShade);
    painter.fillRect(kSquare, kSquare, kSquare, kSquare, kShade);
    painter.end();
    return tile;
}

}  // namespace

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
    if (!isLoading()) {
        // Inset, so that none of it shows around an opaque page.
        painter.fillRect(pageRect().adjusted(1, 1, -1, -1) & event->rect(), chequerboard());
    }
    painter.setTransform(pageTransform());
    paintPage(painter);
    paintOverlay(painter);
}

}  // namespace talvine::desk
