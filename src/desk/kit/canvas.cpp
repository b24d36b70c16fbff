/*
 * Implements widgets that only display something: a drawing function, a graphic or an image. The
 * factory functions at the end wrap theme ornaments in a Canvas, whose lambdas ask for the colours
 * at each paint and so follow a change of theme. Images pass through ScaledPicture, which keeps
 * one copy at the last size shown, so repainting at the same size does not scale again.
 */
#include "desk/kit/canvas.hpp"

#include "desk/kit/paint.hpp"
#include "desk/theme/ornaments.hpp"

namespace talvine::desk::kit {

Canvas::Canvas(QSize natural, Paint paint) : natural_(natural), paint_(std::move(paint)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Canvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    paint_(painter, rect());
}

GraphicView::GraphicView(Graphic graphic, int iconSize)
    : graphic_(std::move(graphic)), iconSize_(iconSize) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void GraphicView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    graphic_.paint(painter, boxAt(0, sizeHint(), rect()),
                   contentColor(this, color_.valueOr(colors().onSurfaceVariant)));
}

const QImage& ScaledPicture::at(QSize pixels) const {
    // Without a picture or a target size there is nothing to scale, and the original is returned.
    if (image_.isNull() || pixels.isEmpty()) return image_;
    if (scaled_.size() != pixels)
        scaled_ = image_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scaled_;
}

ImageView::ImageView(QImage image) : image_(std::move(image)) {}

ImageView* ImageView::setImage(QImage image) {
    // Equal cache keys mean the same pixels, so the scaled copy is kept. Another image brings a
    // new ScaledPicture, without the old copy.
    if (image.cacheKey() == image_.image().cacheKey()) return this;
    return assign(image_, ScaledPicture(std::move(image)));
}

void ImageView::paintEvent(QPaintEvent*) {
    const QRectF box = fitInside(image_.image().size(), rect()).toRect();
    // The copy is made in device pixels to stay sharp: a box 100 wide at ratio 1.5 needs 150.
    const QSize pixels = (box.size() * devicePixelRatio()).toSize();
    if (pixels.isEmpty()) return;
    QBrush texture(image_.at(pixels));
    // Maps the texture back to widget coordinates: scaled first, here by 100 / 150, then moved to
    // the box. Without the move the brush would start at the widget's corner.
    texture.setTransform(QTransform::fromTranslate(box.left(), box.top())
                             .scale(box.width() / pixels.width(), box.height() / pixels.height()));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedPath(box, radius_), texture);
}

QRectF fitInside(const QSizeF& content, const QRectF& box) {
    // Empty content gives an empty rectangle at the centre of the box, as it has no proportions to
    // keep.
    QRectF fitted(
        {}, content.isEmpty() ? QSizeF(0, 0) : content.scaled(box.size(), Qt::KeepAspectRatio));
    fitted.moveCenter(box.center());
    return fitted;
}

Canvas* canvas(QSize natural, Canvas::Paint paint) {
    return new Canvas(natural, std::move(paint));
}

GraphicView* iconView(Graphic graphic, int iconSize) {
    return new GraphicView(std::move(graphic), iconSize);
}

ImageView* imageView(QImage image) {
    return new ImageView(std::move(image));
}

Canvas* divider() {
    return canvas({0, 1}, [](QPainter& painter, const QRectF& box) {
        painter.fillRect(box, colors().outlineVariant);
    });
}

Canvas* waveDivider(int height) {
    return canvas({0, height}, [](QPainter& painter, const QRectF& box) {
        theme::paintWave(painter, box, colors().outlineVariant);
    });
}

Canvas* atelierIris(int size) {
    Canvas* iris = canvas({size, size}, [](QPainter& painter, const QRectF& box) {
        theme::paintAtelierIris(painter, box, &colors());
    });
    iris->setFixedSize(size, size);
    return iris;
}

Canvas* irisQuill(int height) {
    // The width limit is so large that the height alone decides the scale.
    const QSize natural =
        theme::kQuillDesignSize.scaled(QWIDGETSIZE_MAX, height, Qt::KeepAspectRatio).toSize();
    return canvas(natural, [](QPainter& painter, const QRectF& box) {
        theme::paintIrisQuill(painter, fitInside(theme::kQuillDesignSize, box), colors());
    });
}

}  // namespace talvine::desk::kit
